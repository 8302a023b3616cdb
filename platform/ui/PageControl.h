#pragma once

#include <QTabWidget>

/// Page control: a tab widget whose pages are found by object name ("TabSheet1") and whose
/// tabs can be hidden without removing the page. Unknown page names throw
/// std::invalid_argument.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    /// Creates an empty page named `name` with its tab caption and returns it.
    QWidget* addPage(const QString& name, const QString& caption);
    /// Adds an existing page (its object name identifies it) and returns its index.
    int addPage(QWidget* page, const QString& caption);

    /// The page with that object name, or nullptr.
    QWidget* page(const QString& name) const;

    /// Shows or hides the tab of the page; hiding the active page activates a visible one.
    void setTabVisible(const QString& pageName, bool visible);
    using QTabWidget::setTabVisible;
    bool TabVisible(const QString& pageName) const;

    QWidget* ActivePage() const { return currentWidget(); }
    void setActivePage(QWidget* page);
    void setActivePage(const QString& pageName);

private:
    int indexOfName(const QString& pageName) const;
};
