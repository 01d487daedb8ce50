#pragma once

#include <QFont>
#include <QString>

#include <optional>

// Turns the face names that views ask for into fonts of the families the application ships.
// A face missing from the font database falls back to a system font at the same size.
class QuibFaces
{
public:
    QuibFaces() = delete;

    struct Face
    {
        QString family;
        int weight = QFont::Normal;
        bool italic = false;
    };

    // The display serif, its italic, the sans-serif text face and the monospaced face.
    static QString serifDisplay() { return QStringLiteral("DMSerifDisplay-Regular"); }
    static QString serifDisplayItalic() { return QStringLiteral("DMSerifDisplay-Italic"); }
    static QString text() { return QStringLiteral("SpaceGrotesk-Light"); }
    static QString mono() { return QStringLiteral("GeistMono-Regular"); }
    // The family that stands for the system font, alike on every machine.
    static QString systemFamily() { return QStringLiteral("Inter"); }

    // None for a name that is not one of the four.
    static std::optional<Face> lookUp(const QString &name);

    // The face at a pixel size; weight < 0 keeps the face's own weight, any other value wins.
    // An unknown name (logged once) and "" give the system font.
    static QFont font(const QString &name, qreal size, int weight = -1);
    static QFont systemFont(qreal size, int weight = -1);

    // Fonts take whole pixel sizes: halves round up (11.5 → 12).
    static int pixelSize(qreal size);
};
