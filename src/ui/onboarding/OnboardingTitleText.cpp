/*
 * Splits a title into styled runs with onboardingTitle() and joins them again, as coloured spans
 * or as bare text. Both forms come from the same runs, so the words shown and the accessible name
 * stay in step.
 */
#include "ui/onboarding/OnboardingTitleText.h"

#include "models/OnboardingTitle.h"

#include <QQmlEngine>

void OnboardingTitleText::registerSingleton()
{
    qmlRegisterSingletonType<OnboardingTitleText>("Vexlo", 1, 0, "OnboardingTitle",
                                                  [](QQmlEngine *engine, QJSEngine *) -> QObject * {
                                                      return new OnboardingTitleText(engine);
                                                  });
}

QString OnboardingTitleText::styled(const QString &title, const QColor &brand, const QColor &base)
{
    QString result;
    for (const OnboardingTitleRun &run : onboardingTitle(title)) {
        const QColor &colour = run.style == OnboardingTitleRun::Style::brand ? brand : base;
        // Escaping has to come before the line breaks go in, or the break tags would themselves be
        // escaped and show as text.
        QString text = run.text.toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // Colour and text go into a single arg() call, so a "%1" inside a title is not taken for a
        // placeholder.
        result += QStringLiteral("<font color=\"%1\">%2</font>")
                          .arg(colour.name(QColor::HexArgb), text);
    }
    return result;
}

QString OnboardingTitleText::plain(const QString &title)
{
    QString result;
    for (const OnboardingTitleRun &run : onboardingTitle(title))
        result += run.text;
    return result;
}
