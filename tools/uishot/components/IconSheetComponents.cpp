// Every symbol the interface names, on one sheet: a drawing that is missing shows as the
// crossed-out placeholder, so a gap in the icon set is seen at a glance.
#include "UiShotComponent.h"

#include "app/SymbolIcon.h"

namespace {

UiShotScene iconSheet(const UiShotRequest &request)
{
    QStringList names = SymbolIcon::names();
    // "with-unknown" adds a name without a drawing, to show what the placeholder looks like.
    if (request.state == QStringLiteral("with-unknown"))
        names.append(QStringLiteral("no.such.symbol"));
    return {R"(
import QtQuick
import Vexlo

Rectangle {
    implicitWidth: grid.implicitWidth + 32
    implicitHeight: grid.implicitHeight + 32
    color: Quib.surfaceBackground

    Grid {
        id: grid
        x: 16
        y: 16
        columns: Number(args.columns)
        columnSpacing: 8
        rowSpacing: 8

        Repeater {
            model: symbolNames
            Column {
                width: 112
                spacing: 4
                QuibSymbol {
                    objectName: "symbol:" + modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: modelData
                    size: Number(args.size)
                    color: Quib.textPrimary
                }
                QuibText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideMiddle
                    text: modelData
                    size: 9
                    color: Quib.textSecondary
                }
            }
        }
    }
}
)",
            {{QStringLiteral("symbolNames"), names}},
            {}};
}

const UiShotRegistration registration({
        {QStringLiteral("icon-sheet"),
         QStringLiteral(
                 "every symbol of the icon set with its name; with-unknown adds a missing one"),
         {QStringLiteral("default"), QStringLiteral("with-unknown")},
         {{QStringLiteral("columns"), QStringLiteral("8"), QStringLiteral("symbols per row")},
          {QStringLiteral("size"), QStringLiteral("20"),
           QStringLiteral("point size of each symbol")}},
         iconSheet},
});

} // namespace
