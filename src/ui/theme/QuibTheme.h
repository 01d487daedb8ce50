#pragma once

// Registers the theme in the module "Vexlo": the singleton Quib, the painted items and the QML
// components (QuibText, QuibEyebrow, QuibToolbar, the accessible buttons, …). Part of
// QmlModule::registerTypes().
class QuibTheme
{
public:
    QuibTheme() = delete;

    static void registerTypes();
};
