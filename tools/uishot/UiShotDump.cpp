/*
 * Turns an item tree into JSON by reading properties by name, so C++ and QML types take the same
 * path. items() walks the tree through collect(), which hands each named item to item(); that
 * writes the common geometry, then calls addText() and addFill() on the same entry. Their order
 * matters, because addFill() leaves a colour alone that addText() has already written.
 */
#include "UiShotDump.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QJSValue>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QQmlListReference>
#include <QQuickItem>
#include <QRegularExpression>

namespace {

QString colorName(const QColor &color)
{
    // Alpha comes first: opaque red reads "#FFFF0000".
    return color.name(QColor::HexArgb).toUpper();
}

void collect(QQuickItem *item, QJsonArray &into)
{
    // An unnamed item is left out but its children are still visited, so a named item below it is
    // found. A parent comes before its children.
    if (!item->objectName().isEmpty())
        into.append(UiShotDump::item(item));
    for (QQuickItem *child : item->childItems())
        collect(child, into);
}

// Multiplies the item's opacity with that of its ancestors: 0.5 inside a parent at 0.5 gives 0.25.
qreal effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The key of an enum property's value, the plain number if the property is no enum, or an empty
// text if there is no such property or the value has no key. addText() leaves an empty result out.
QString enumKey(const QObject *object, const char *propertyName)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(propertyName);
    if (index < 0)
        return {};
    const QMetaProperty property = meta->property(index);
    const int value = property.read(object).toInt();
    if (!property.isEnumType())
        return QString::number(value);
    return QString::fromLatin1(property.enumerator().valueToKey(value));
}

QString applyCapitalization(const QString &text, const QFont &font)
{
    switch (font.capitalization()) {
    // Small capitals count as capitals here, since the letters are the same and only their size
    // differs.
    case QFont::AllUppercase:
    case QFont::SmallCaps:
        return text.toUpper();
    case QFont::AllLowercase:
        return text.toLower();
    case QFont::Capitalize: {
        QString capitalized = text;
        bool startOfWord = true;
        for (QChar &character : capitalized) {
            if (startOfWord && character.isLetter())
                character = character.toUpper();
            // Only a space starts a new word: "x-ray lab" becomes "X-ray Lab", and in "(ab)" the
            // bracket already ends the start, so the text stays as it is.
            startOfWord = character.isSpace();
        }
        return capitalized;
    }
    case QFont::MixedCase:
        break;
    }
    return text;
}

// What a single-line text shows: its capitalisation, and the ellipsis when it is cut.
QString displayedText(const QQuickItem *item, const QString &text, const QFont &font)
{
    QString shown = applyCapitalization(text, font);
    const bool truncated = item->property("truncated").toBool();
    const int elide = item->property("elide").toInt();
    // An item without a lineCount reads as 0 and counts as a single line. Text of several lines is
    // given whole, since elidedText() works on one line.
    if (truncated && elide != Qt::ElideNone && item->property("lineCount").toInt() <= 1) {
        const QFontMetricsF metrics(font);
        // Cut after the capitalisation, because capitals are wider and leave room for fewer
        // letters.
        shown = metrics.elidedText(shown, Qt::TextElideMode(elide), item->width());
    }
    return shown;
}

void addText(const QQuickItem *item, QJsonObject &entry)
{
    const QVariant text = item->property("text");
    const QVariant fontValue = item->property("font");
    // Only an item with both a text and a real QFont counts as a text; any other leaves the entry
    // untouched for addFill().
    if (!text.isValid() || fontValue.metaType().id() != QMetaType::QFont)
        return;
    const QFont font = fontValue.value<QFont>();
    entry.insert(QStringLiteral("text"), text.toString());
    const QVariant displayText = item->property("displayText");
    // An item's own displayText wins, as with a TextInput that masks a password; otherwise it is
    // worked out here.
    entry.insert(QStringLiteral("displayText"),
                 displayText.isValid() ? displayText.toString()
                                       : displayedText(item, text.toString(), font));
    const QString format = enumKey(item, "textFormat");
    if (!format.isEmpty())
        entry.insert(QStringLiteral("textFormat"), format);
    const QVariant colour = item->property("color");
    if (colour.canConvert<QColor>())
        entry.insert(QStringLiteral("color"), colorName(colour.value<QColor>()));
    entry.insert(QStringLiteral("fontFamily"), font.family());
    // The family the system really uses, which differs from the requested one when that is not
    // installed.
    entry.insert(QStringLiteral("fontResolvedFamily"), QFontInfo(font).family());
    // It is -1 for a font whose size was set in points.
    entry.insert(QStringLiteral("pixelSize"), font.pixelSize());
    entry.insert(QStringLiteral("weight"), font.weight());
    entry.insert(QStringLiteral("letterSpacing"), font.letterSpacing());
    const QVariant truncated = item->property("truncated");
    if (truncated.isValid())
        entry.insert(QStringLiteral("truncated"), truncated.toBool());
    const QVariant lineCount = item->property("lineCount");
    if (lineCount.isValid())
        entry.insert(QStringLiteral("lineCount"), lineCount.toInt());
}

// Shapes: their fill colour, or the stops of their gradient; a symbol also its name.
void addFill(const QQuickItem *item, QJsonObject &entry)
{
    const QVariant colour = item->property("color");
    // Asks for a real QColor, where addText() takes whatever converts to one, so a shape's text
    // property that happens to be called "color" is not read as a fill.
    if (!entry.contains(QStringLiteral("color")) && colour.metaType().id() == QMetaType::QColor)
        entry.insert(QStringLiteral("color"), colorName(colour.value<QColor>()));
    if (UiShotDump::typeName(item) == QLatin1String("QuibSymbol"))
        entry.insert(QStringLiteral("symbol"), item->property("name").toString());
    const QVariant gradient = item->property("gradient");
    // A Rectangle holds its gradient as a QJSValue, since it may also be a preset; other items may
    // hold the object itself. A preset or a missing gradient gives null here and adds nothing.
    QObject *stopsOwner = gradient.metaType() == QMetaType::fromType<QJSValue>()
            ? gradient.value<QJSValue>().toQObject()
            : gradient.value<QObject *>();
    if (!stopsOwner)
        return;
    const QQmlListReference stops(stopsOwner, "stops");
    QJsonArray entries;
    for (qsizetype index = 0; index < stops.count(); ++index) {
        const QObject *stop = stops.at(index);
        entries.append(QJsonObject{
                {QStringLiteral("position"), stop->property("position").toDouble()},
                {QStringLiteral("color"), colorName(stop->property("color").value<QColor>())}});
    }
    if (!entries.isEmpty())
        entry.insert(QStringLiteral("gradient"), entries);
}

} // namespace

// A null root gives an empty array.
QJsonArray UiShotDump::items(QQuickItem *root)
{
    QJsonArray items;
    if (root)
        collect(root, items);
    return items;
}

QJsonObject UiShotDump::item(QQuickItem *item)
{
    // The position includes the transforms of the item and its ancestors, while width and height
    // are the item's own. An item 100 wide at 0, scaled by 0.5 around its centre, has x 25 and
    // width 100.
    const QPointF topLeft = item->mapToScene(QPointF(0, 0));
    QJsonObject entry{
            {QStringLiteral("objectName"), item->objectName()},
            {QStringLiteral("type"), typeName(item)},
            {QStringLiteral("x"), topLeft.x()},
            {QStringLiteral("y"), topLeft.y()},
            {QStringLiteral("width"), item->width()},
            {QStringLiteral("height"), item->height()},
            {QStringLiteral("visible"), item->isVisible()},
            {QStringLiteral("enabled"), item->isEnabled()},
            {QStringLiteral("opacity"), item->opacity()},
            {QStringLiteral("effectiveOpacity"), effectiveOpacity(item)},
            {QStringLiteral("scale"), item->scale()},
    };
    addText(item, entry);
    addFill(item, entry);
    return entry;
}

QString UiShotDump::typeName(const QObject *object)
{
    // QML gives its types generated class names with a running number, which must go for dumps to
    // stay comparable: "QuibText_QMLTYPE_12" becomes "QuibText". The suffix goes first, then the
    // prefix, so "QQuickRectangle_QML_3" ends as "Rectangle".
    static const QRegularExpression qmlSuffix(QStringLiteral("_QML(TYPE)?_[0-9]+$"));
    QString name = QString::fromLatin1(object->metaObject()->className());
    name.remove(qmlSuffix);
    if (name.startsWith(QLatin1String("QQuick")))
        name = name.mid(6);
    return name;
}
