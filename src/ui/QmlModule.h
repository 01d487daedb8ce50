#pragma once

// Makes the module "Vexlo" and the views' QML files available. Call once on the main thread,
// before the first QML engine is made.
class QmlModule
{
public:
    QmlModule() = delete;

    static void registerTypes();
};
