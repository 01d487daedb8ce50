/*
 * Holds the release notes as a table in code and looks up a release in it by version. The table
 * stores icon names and text keys rather than finished texts, so it doesn't depend on the
 * language. The first call of catalog() builds it, with a fresh id for every row, and release()
 * searches that same table, so both hand out rows with the same ids.
 */
#include "models/WhatsNew.h"

namespace {

// Expects Latin-1 literals, since fromLatin1 turns each byte into one character; the names and
// keys below are plain ASCII.
WhatsNewItem item(const char *systemImage, const char *titleKey, const char *textKey)
{
    // Two calls with the same arguments give rows that compare unequal, because the id takes part
    // in the comparison.
    return {QUuid::createUuid(), QString::fromLatin1(systemImage), QString::fromLatin1(titleKey),
            QString::fromLatin1(textKey)};
}

} // namespace

// A new release goes at the top to keep the order. Its keys carry the version with underscores for
// dots, and the rows count from i1 within each release: the second row of 0.0.32 uses
// "whatsnew.v0_0_32.i2.title".
const QList<WhatsNewRelease> &WhatsNew::catalog()
{
    // A function-local static: its construction is thread-safe and runs once.
    static const QList<WhatsNewRelease> releases{
            {QStringLiteral("0.1.0"),
             QStringLiteral("whatsnew.v0_1_0.headline"),
             {item("square.stack.3d.up", "whatsnew.v0_1_0.i1.title", "whatsnew.v0_1_0.i1.text"),
              item("slider.horizontal.below.rectangle", "whatsnew.v0_1_0.i2.title",
                   "whatsnew.v0_1_0.i2.text"),
              item("waveform.badge.magnifyingglass", "whatsnew.v0_1_0.i3.title",
                   "whatsnew.v0_1_0.i3.text")}},
            {QStringLiteral("0.0.32"),
             QStringLiteral("whatsnew.v0_0_32.headline"),
             {item("speaker.wave.2", "whatsnew.v0_0_32.i1.title", "whatsnew.v0_0_32.i1.text"),
              item("slider.horizontal.3", "whatsnew.v0_0_32.i2.title", "whatsnew.v0_0_32.i2.text")}},
            {QStringLiteral("0.0.24"),
             QStringLiteral("whatsnew.v0_0_24.headline"),
             {item("person.crop.circle", "whatsnew.v0_0_24.i1.title", "whatsnew.v0_0_24.i1.text")}},
            {QStringLiteral("0.0.23"),
             QStringLiteral("whatsnew.v0_0_23.headline"),
             {item("command", "whatsnew.v0_0_23.i1.title", "whatsnew.v0_0_23.i1.text"),
              item("gearshape", "whatsnew.v0_0_23.i2.title", "whatsnew.v0_0_23.i2.text")}},
            {QStringLiteral("0.0.21"),
             QStringLiteral("whatsnew.v0_0_21.headline"),
             {item("sidebar.leading", "whatsnew.v0_0_21.i1.title", "whatsnew.v0_0_21.i1.text"),
              item("macwindow.on.rectangle", "whatsnew.v0_0_21.i2.title",
                   "whatsnew.v0_0_21.i2.text"),
              item("key.fill", "whatsnew.v0_0_21.i3.title", "whatsnew.v0_0_21.i3.text")}},
            {QStringLiteral("0.0.20"),
             QStringLiteral("whatsnew.v0_0_20.headline"),
             {item("person.crop.circle.badge.checkmark", "whatsnew.v0_0_20.i1.title",
                   "whatsnew.v0_0_20.i1.text"),
              item("waveform.badge.mic", "whatsnew.v0_0_20.i2.title", "whatsnew.v0_0_20.i2.text"),
              item("arrow.down.circle", "whatsnew.v0_0_20.i3.title", "whatsnew.v0_0_20.i3.text"),
              item("sparkles", "whatsnew.v0_0_20.i4.title", "whatsnew.v0_0_20.i4.text")}},
            {QStringLiteral("0.0.14"),
             QStringLiteral("whatsnew.v0_0_14.headline"),
             {item("rectangle.3.group", "whatsnew.v0_0_14.i1.title", "whatsnew.v0_0_14.i1.text"),
              item("chart.bar.xaxis", "whatsnew.v0_0_14.i2.title", "whatsnew.v0_0_14.i2.text"),
              item("trophy", "whatsnew.v0_0_14.i3.title", "whatsnew.v0_0_14.i3.text"),
              item("flame", "whatsnew.v0_0_14.i4.title", "whatsnew.v0_0_14.i4.text")}},
            {QStringLiteral("0.0.12"),
             QStringLiteral("whatsnew.v0_0_12.headline"),
             {item("sparkles", "whatsnew.v0_0_12.i1.title", "whatsnew.v0_0_12.i1.text"),
              item("checkmark.seal", "whatsnew.v0_0_12.i2.title", "whatsnew.v0_0_12.i2.text"),
              item("globe", "whatsnew.v0_0_12.i3.title", "whatsnew.v0_0_12.i3.text")}},
    };
    // The reference stays valid after the call because the list is static.
    return releases;
}

// Returns a copy, so the caller may keep or change it without touching the catalogue.
std::optional<WhatsNewRelease> WhatsNew::release(const QString &version)
{
    for (const WhatsNewRelease &release : catalog()) {
        // Compares as text: "0.1.0" finds the first entry, while "0.1" finds nothing.
        if (release.version == version)
            return release;
    }
    return std::nullopt;
}
