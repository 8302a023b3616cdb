#pragma once

#include <QIcon>
#include <QToolButton>

#include <functional>

/// Flat tool-bar button of the forms.
///
/// Caption with an '&' accelerator (Alt+letter clicks it), hint shown as tool tip, optional
/// glyph drawn above the caption, bold navy caption (grey when disabled). It never takes the
/// focus, so clicking it leaves the focused edit as it was.
///
/// OnClick is the click handler; it runs through ModuleApplication::guard() for a mouse
/// click, an accelerator or Click(). The class name "SpeedButton" is what read-only mode
/// matches exactly (heirs of this class are other classes).
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);
    SpeedButton(const QString& objectName, const QString& caption, const QString& hint,
                QWidget* parent = nullptr);

    /// Runs OnClick as a click would, then emits clicked(); nothing when disabled. Called
    /// from inside another handler, an exception of OnClick travels on to that handler.
    void Click();

    void setGlyph(const QIcon& glyph);
    QIcon glyph() const { return icon(); }

    std::function<void()> OnClick;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void runOnClick();
    bool byCode_ = false;
};
