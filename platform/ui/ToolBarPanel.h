#pragma once

#include <QFrame>
#include <QIcon>

class QHBoxLayout;
class SpeedButton;

/// The white tool bar at the top of the forms:
///
///     Panel_ToolBar (37 high, white, no bevel)
///       Panel_TopToolBar   5-pixel white strip
///       ToolBar1           white; buttons 70 x 26; starts with the 1-pixel Panel_Separator_1
///       Bevel_Panel        line along the bottom
///
/// The constructor puts the panel at the top of the form's box layout (creating a vertical
/// one without margins when the form has none); the form adds its content below it.
class ToolBarPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int PanelHeight = 37;
    static constexpr int ButtonHeight = 26;
    static constexpr int ButtonWidth = 70;

    explicit ToolBarPanel(QWidget* form);

    QWidget* toolBar() const { return toolBar_; }

    /// Appends a flat speed button (e.g. "B_Sair", "&Sair", "Fechar a tela").
    SpeedButton* addButton(const QString& name, const QString& caption, const QString& hint,
                           const QIcon& glyph = {});
    /// Appends a vertical divider (e.g. "ToolButton5").
    QFrame* addDivider(const QString& name);
    /// Appends an empty white gap (e.g. "Template_Separator1").
    QWidget* addSeparator(const QString& name, int width = 8);

private:
    QWidget* toolBar_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
};
