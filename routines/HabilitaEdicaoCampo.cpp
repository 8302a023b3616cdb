#include "Rotinas.h"
#include "dbctrls/DBControls.h"
#include "ui/Colors.h"
#include <QLineEdit>
#include <QPlainTextEdit>

// Locks or unlocks one edit control. The date editors stand for the grid library's editors,
// whose background follows the lock; the other kinds keep their colour.
void HabilitaEdicaoCampo(QWidget* controle, bool habilita) {
    if (!controle) return;
    auto* edit = dynamic_cast<dbctrls::EditControl*>(controle);
    const bool gridLibraryEditor = qobject_cast<dbctrls::DateEdit*>(controle) != nullptr;
    if (edit) {
        if (habilita) {
            controle->setEnabled(true);
            edit->setReadOnly(false);
            edit->setTabStop(true);
            if (gridLibraryEditor) edit->setColor(clWindow);
        } else {
            edit->setReadOnly(true);
            edit->setTabStop(edit->isMemo());  // memos stay in the tab order
            if (gridLibraryEditor) edit->setColor(clMenu);
        }
        return;
    }
    // plain Qt edits
    if (auto* l = qobject_cast<QLineEdit*>(controle)) {
        if (habilita) controle->setEnabled(true);
        l->setReadOnly(!habilita);
        controle->setFocusPolicy(habilita ? Qt::StrongFocus : Qt::ClickFocus);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(controle)) {
        if (habilita) controle->setEnabled(true);
        m->setReadOnly(!habilita);
        controle->setFocusPolicy(Qt::StrongFocus);
    }
}
