#pragma once

#include <QCoreApplication>

/// The module's one translation context. Every text a user reads is written in Portuguese, the
/// source language, as Navir::tr("…"); where the text must stay Portuguese until it is shown
/// (grid column captions, tables of texts) it is marked QT_TRANSLATE_NOOP("Navir", "…") and the
/// showing code passes it through Navir::tr. lupdate collects both forms into
/// resources/translations/navir_<lang>.ts (the update_translations target).
class Navir {
    Q_DECLARE_TR_FUNCTIONS(Navir)
};
