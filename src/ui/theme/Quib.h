#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantList>

// The one dark theme every window is drawn with: colour tokens, the heat-map scale, the few
// colours of our own that several views share, and the text faces. The QML singleton "Quib" of
// the module "Vexlo":
//
//     color: Quib.textSecondary
//     font: Quib.face("SpaceGrotesk-Light", 13, Font.DemiBold)
//
// Every colour is sRGB with components n/255; the translucent white tokens lighten whatever lies
// beneath them. Tokens never change, so views bind to them without notifications.
class Quib : public QObject
{
    Q_OBJECT
    // Brand and accents
    Q_PROPERTY(QColor brandPrimary READ brandPrimary CONSTANT)
    Q_PROPERTY(QColor brandBright READ brandBright CONSTANT)
    Q_PROPERTY(QColor brandMint READ brandMint CONSTANT)
    Q_PROPERTY(QColor brandFaint READ brandFaint CONSTANT)
    Q_PROPERTY(QColor brandMuted READ brandMuted CONSTANT)
    Q_PROPERTY(QColor strokeBrand READ strokeBrand CONSTANT)
    Q_PROPERTY(QColor mirskBlue READ mirskBlue CONSTANT)
    Q_PROPERTY(QColor oskelIndigo READ oskelIndigo CONSTANT)
    Q_PROPERTY(QColor statusWarning READ statusWarning CONSTANT)
    Q_PROPERTY(QColor statusError READ statusError CONSTANT)
    // Surfaces, text and strokes
    Q_PROPERTY(QColor surfaceBackground READ surfaceBackground CONSTANT)
    Q_PROPERTY(QColor surfaceCard READ surfaceCard CONSTANT)
    Q_PROPERTY(QColor surfaceSunken READ surfaceSunken CONSTANT)
    Q_PROPERTY(QColor surfaceElevated READ surfaceElevated CONSTANT)
    Q_PROPERTY(QColor surfaceInput READ surfaceInput CONSTANT)
    Q_PROPERTY(QColor surfaceRowHover READ surfaceRowHover CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary READ textTertiary CONSTANT)
    Q_PROPERTY(QColor textQuaternary READ textQuaternary CONSTANT)
    Q_PROPERTY(QColor strokeHairline READ strokeHairline CONSTANT)
    Q_PROPERTY(QColor strokeStrong READ strokeStrong CONSTANT)
    // Five steps of activity, lowest first
    Q_PROPERTY(QVariantList heatmapLevels READ heatmapLevelList CONSTANT)
    // Shared colours that are not tokens
    Q_PROPERTY(QColor commandViolet READ commandViolet CONSTANT)
    Q_PROPERTY(QColor waveformTop READ waveformTop CONSTANT)
    Q_PROPERTY(QColor darkGreen READ darkGreen CONSTANT)
    Q_PROPERTY(QColor materialStandIn READ materialStandIn CONSTANT)
    Q_PROPERTY(QColor labelPrimary READ labelPrimary CONSTANT)
    Q_PROPERTY(QColor labelSecondary READ labelSecondary CONSTANT)
    // The system text styles, in Inter
    Q_PROPERTY(QFont callout READ callout CONSTANT)
    Q_PROPERTY(QFont caption2 READ caption2 CONSTANT)

public:
    explicit Quib(QObject *parent = nullptr);

    // Registers the singleton "Quib" for every engine made afterwards.
    static void registerSingleton();

    static QColor brandPrimary();
    static QColor brandBright();
    static QColor brandMint();
    static QColor brandFaint();
    static QColor brandMuted();
    static QColor strokeBrand();
    static QColor mirskBlue();
    static QColor oskelIndigo();
    static QColor statusWarning();
    static QColor statusError();

    static QColor surfaceBackground();
    static QColor surfaceCard();
    static QColor surfaceSunken();
    static QColor surfaceElevated();
    static QColor surfaceInput();
    static QColor surfaceRowHover();
    static QColor textPrimary();
    static QColor textSecondary();
    static QColor textTertiary();
    static QColor textQuaternary();
    static QColor strokeHairline();
    static QColor strokeStrong();

    static const QList<QColor> &heatmapLevels();

    // Marks command mode in the recording pill.
    static QColor commandViolet();
    // The top of the recording waveform's gradient.
    static QColor waveformTop();
    // The dark end of the brand-green gradients (the pill's buttons, the bottom of the logo bars).
    static QColor darkGreen();
    // The backing of floating panels: X11 draws nothing blurred behind a window, so a dark
    // translucent fill takes the place of the blurred material and the views' layers go on top.
    static QColor materialStandIn();
    // The system's primary and secondary label colours on the dark theme.
    static QColor labelPrimary();
    static QColor labelSecondary();

    static QFont callout();
    static QFont caption2();

    // A face by the name views ask for ("DMSerifDisplay-Regular", "DMSerifDisplay-Italic",
    // "SpaceGrotesk-Light", "GeistMono-Regular"; "" is the system font) at a pixel size.
    // weight < 0 keeps the face's own weight; any other value (Font.Medium, 600, …) wins.
    Q_INVOKABLE QFont face(const QString &name, qreal size, int weight = -1) const;
    // The system font, Inter.
    Q_INVOKABLE QFont system(qreal size, int weight = -1) const;

private:
    QVariantList heatmapLevelList() const;
};
