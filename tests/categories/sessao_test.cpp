// Random sessions of a user in the category editor, checked after every step. Each seed gives a list
// of actions; actions that do not fit the moment (typing while the editor is closed) are skipped, so
// any part of a list is itself a list that can be replayed. A failing list is shrunk to the
// shortest one that still fails and printed with its seed.
//
//   NAVIR_SESSAO_SEMENTE=<n> NAVIR_SESSAO_ACOES=<n>   one seed, that many actions (a longer run)
#include "CategoryFixture.h"
#include "HistoricoReplay.h"
#include "dbctrls/GridViews.h"
#include <QLineEdit>
#include <optional>
#include <random>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The order matters: descreve uses the numeric value of a Tipo as an index into its table of
// names, so a new action needs its name at the same position there.
enum class Tipo { AbreNova, AbreAltera, AbreConsulta, Digita, Marca, Aba, AdicionaLinha, PostaLinha, CancelaLinha, ExcluiLinha, Grava, Novo, Sair };

// One step of a session. The numbers a and b are drawn from 0 to 999 without looking at the
// screen; whoever uses them reduces them with a remainder, so an action still means something
// after other steps were removed from the list.
struct Acao {
    Tipo tipo;
    int a = 0;  // which field, box, tab, text, answer
    int b = 0;
};

// The number of names, 5, is written out as "% 5" in descreve and in executa; both must change
// together with this list.
const char* const kCampos[] = {"DESCRICAO", "DESC_MEIO_PAGAMENTO_SEFAZ", "REGIME_ESPECIAL", "CODIGO_AJUSTE_DIF_ALIQUOTA", "CODIGO_ESPECIE"};

// k picks the kind of text and n enters only the first kind: texto(6, 12) is "sessao 12". The "%1"
// in the fourth kind is typed literally, because no arg() fills it. None of the texts is empty, so
// typing one over a selection replaces the old value.
QString texto(int k, int n) {
    switch (k % 6) {
    case 0: return QStringLiteral("sessao %1").arg(n);
    case 1: return QString(100, u'x');                                       // longer than any of the columns
    case 2: return QStringLiteral("'; DELETE FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA; --");
    case 3: return S("ação <b>%1</b> \\ % _ \"");
    case 4: return QStringLiteral("ZZQ");                                    // not a code
    default: return QStringLiteral("NF");
    }
}

QString descreve(const Acao& a) {
    static const char* const nomes[] = {"AbreNova", "AbreAltera", "AbreConsulta", "Digita", "Marca", "Aba", "AdicionaLinha",
                                        "PostaLinha", "CancelaLinha", "ExcluiLinha", "Grava", "Novo", "Sair"};
    QString s = S(nomes[int(a.tipo)]);
    switch (a.tipo) {
    // The text is cut to 30 characters, which keeps the 100 letter value from flooding the report.
    case Tipo::Digita: return s + QStringLiteral("(%1, \"%2\")").arg(S(kCampos[a.a % 5])).arg(texto(a.b, a.b).left(30));
    case Tipo::Marca: return s + QStringLiteral("(caixa %1)").arg(a.a);
    case Tipo::Aba: return s + QStringLiteral("(%1)").arg(a.a % 5);
    case Tipo::AbreAltera: case Tipo::AbreConsulta: return s + QStringLiteral("(linha %1)").arg(a.a);
    // The same remainders choose the real answer in executa (0 yes, 1 no, 2 cancel); if the two
    // differ, the printed session no longer tells what was answered.
    case Tipo::Sair: return s + (a.a % 3 == 0 ? QStringLiteral("(Sim)") : a.a % 3 == 1 ? QStringLiteral("(Não)") : QStringLiteral("(Cancelar)"));
    default: return s;
    }
}

// The same seed gives the same list with any standard library, because the output of mt19937 is
// fixed by the standard and a plain remainder is used instead of a distribution. An action takes
// three draws, so a larger n only adds steps after the ones a smaller n gives.
std::vector<Acao> acoes(unsigned semente, int n) {
    std::mt19937 r(semente);
    // weights: typing and clicking are most of a session; closing comes often enough to reopen
    const std::pair<Tipo, int> pesos[] = {{Tipo::AbreNova, 4}, {Tipo::AbreAltera, 6}, {Tipo::AbreConsulta, 2}, {Tipo::Digita, 14},
                                          {Tipo::Marca, 14},   {Tipo::Aba, 6},         {Tipo::AdicionaLinha, 3}, {Tipo::PostaLinha, 2},
                                          {Tipo::CancelaLinha, 1}, {Tipo::ExcluiLinha, 1}, {Tipo::Grava, 4},   {Tipo::Novo, 2},
                                          {Tipo::Sair, 5}};
    int total = 0;
    for (const auto& p : pesos) total += p.second;
    std::vector<Acao> out;
    for (int i = 0; i < n; ++i) {
        // The weights add up to 64. The loop below walks through them, subtracting as it goes: x =
        // 11 passes AbreNova (4, leaving 7) and AbreAltera (6, leaving 1), then 1 < 2 picks
        // AbreConsulta.
        int x = int(r() % unsigned(total));
        Tipo t = Tipo::Sair;
        for (const auto& p : pesos) {
            if (x < p.second) { t = p.first; break; }
            x -= p.second;
        }
        // Values in braces are evaluated from left to right, so a is drawn before b; as plain
        // function arguments their order would be up to the compiler.
        out.push_back({t, int(r() % 1000), int(r() % 1000)});
    }
    return out;
}

} // namespace

// executa plays one list on the fixture's database, and sessao and encolhe build on it. It expects
// a freshly set up database, which is why recomeca stands between two runs.
class SessaoTest : public CategoryTest {
protected:
    // What the screen shows of the category: the text edits and every box.
    QHash<QString, QString> tela() const {
        // Keys are column names in upper case, because the check after a save uses them to read
        // the column and to look up the control. Fields with no line edit on the screen are left
        // out.
        QHash<QString, QString> t;
        for (const char* c : kCampos)
            if (auto* e = qobject_cast<QLineEdit*>(E->control(S(c))); e && QLatin1String(c) != QLatin1String("CODIGO_ESPECIE"))
                t.insert(S(c), e->text().trimmed());  // the species code is stored as its key, not as typed
        // Boxes bound to another data set are skipped: the map is later compared with the columns
        // of the category's own row.
        for (auto* b : E->findChildren<dbctrls::DBCheckBox*>())
            if (b->Field() && b->Field()->dataSet() == F->Q_Categoria) t.insert(b->DataField().toUpper(), b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        return t;
    }

    // Runs the list; the first broken invariant, with the step it broke at.
    std::optional<std::string> executa(const std::vector<Acao>& lista) {
        // the history is played back on a copy of the tables, which must then equal them
        host_->setHistoryContext({QStringLiteral("SESSAO"), QStringLiteral("estacao-sessao"), QStringLiteral("sessao-teste")});
        // The copy and the last history number are both taken before the first action. Together
        // they mark the point from which the events must explain the difference between the copy
        // and the tables.
        historico::Estado copia = historico::fotografa(*host_);
        // An empty history gives 0 instead of null, so reading starts from the beginning.
        double ultimo = scalar(QStringLiteral("SELECT NVL(MAX(ID_HISTORICO), 0) FROM NAVIR_MAT.HISTORICO_CATEGORIA")).toDouble();
        abreLista();
        std::optional<std::string> falha;
        size_t i = 0;
        // Only the first failure is kept, since later ones may just follow from it. After the last
        // action i equals the size of the list, so it is limited to the last index: with 60
        // actions, i = 60 is reported as step 59. Steps count from 0, as in the list sessao
        // prints.
        auto falhou = [&](const QString& o) {
            if (!falha) falha = QStringLiteral("passo %1 (%2): %3").arg(std::min(i, lista.size() - 1)).arg(descreve(lista[std::min(i, lista.size() - 1)])).arg(o).toStdString();
        };
        // Both copia and ultimo move forward here, so a call replays just the events written since
        // the previous one. A change with no event, or an event with no matching change, shows up
        // as a difference at the step that caused it.
        auto confereHistorico = [&] {
            const std::vector<historico::Evento> evs = historico::eventos(*host_, ultimo);
            for (const historico::Evento& e : evs) {
                ultimo = e.id;
                if (e.usuario != QLatin1String("SESSAO") || e.estacao != QLatin1String("estacao-sessao") || e.origem != QLatin1String("sessao-teste"))
                    falhou(QStringLiteral("histórico %1 de %2 em %3 por %4").arg(e.id).arg(e.usuario, e.estacao, e.origem));
            }
            QStringList erros = historico::reproduz(copia, evs);
            erros << historico::diferencas(copia, historico::fotografa(*host_));
            if (!erros.isEmpty()) falhou(QStringLiteral("histórico: ") + erros.join(QStringLiteral("; ")));
        };
        // Nothing is cleared here, so an error or an unexpected box ends the run and is still
        // there when the save check looks at the same two lists.
        auto verificaErros = [&] {
            if (!errors_.isEmpty()) falhou(QStringLiteral("diálogo de erro: ") + errors_.join(u'\n'));
            if (!DialogService::failures().isEmpty()) falhou(QStringLiteral("caixa inesperada: ") + DialogService::failures().join(u'\n'));
        };
        // Two loops share i. This one consumes openings and skips the rest; while the editor is
        // open, the loop inside the body consumes the actions. For Digita, AbreNova, Digita, Sair:
        // step 0 is skipped, step 1 opens the editor, and steps 2 and 3 run inside it.
        while (i < lista.size() && !falha) {
            const Acao a = lista[i];
            const bool abre = a.tipo == Tipo::AbreNova || a.tipo == Tipo::AbreAltera || a.tipo == Tipo::AbreConsulta;
            if (!abre) { ++i; continue; }
            if (a.tipo != Tipo::AbreNova) {
                // With no rows there is nothing to open, and the remainder below would divide by
                // zero.
                if (Q()->IsEmpty()) { ++i; continue; }
                Q()->First();
                // With 5 rows, a = 437 gives 437 % 5 = 2, so two steps from the first row lead to
                // the third.
                for (int k = a.a % Q()->RecordCount(); k > 0; --k) Q()->Next();
            }
            const bool consulta = a.tipo == Tipo::AbreConsulta;
            // Key and picture are taken while the list stands on the chosen row and before the
            // editor opens, so that whatever the opening itself writes is noticed too.
            const double chaveConsulta = consulta ? campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat() : 0;
            const QString antesConsulta = consulta ? fotoDoBanco(chaveConsulta) : QString();
            // The opening is consumed before the editor is called; if the editor never appeared,
            // the loop would otherwise repeat the same opening forever.
            ++i;
            // This only registers the body, which runs once the editor is showing, during one of
            // the opening calls further down. It must therefore come before them.
            noEditor([&] {
                // what the screen showed at the opening or the last save: a change is a difference from it
                QHash<QString, QString> base = tela();
                while (i < lista.size() && !falha && E->isVisible()) {
                    const Acao b = lista[i];
                    DialogService::script({mrOk, mrOk, mrOk});
                    // The key from before the action. "Novo" moves on to another record, so this
                    // is the only way to find the row it saved, and a different key afterwards is
                    // part of the proof that it did save.
                    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
                    switch (b.tipo) {
                    // The list cannot be reached while the editor is open, so these steps do
                    // nothing but still go through the checks below.
                    case Tipo::AbreNova: case Tipo::AbreAltera: case Tipo::AbreConsulta: break;
                    case Tipo::Digita: {
                        QWidget* w = E->control(S(kCampos[b.a % 5]));
                        if (!w || !w->isEnabled() || !w->isVisibleTo(E)) break;
                        // the field's page first, as a user would
                        for (QWidget* p = w->parentWidget(); p && p != E; p = p->parentWidget())
                            if (auto* tw = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                                tw->setCurrentWidget(p);
                        // Asked again now that the pages have been switched: keys go only to a
                        // control that is really on the screen.
                        if (!w->isVisible() || !w->isEnabled()) break;
                        auto* e = qobject_cast<QLineEdit*>(w);
                        if (!e || e->isReadOnly()) break;
                        e->setFocus();
                        // With the whole text selected, the first key replaces the old value
                        // instead of adding to it.
                        e->selectAll();
                        for (const QChar ch : texto(b.b, int(i))) {
                            // the test library types only ASCII by key; other letters come as text
                            if (ch.unicode() < 128) QTest::keyClick(e, ch.toLatin1());
                            else QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                        }
                        break;
                    }
                    case Tipo::Marca: {
                        // Collected anew at this step because a click can show, hide or lock other
                        // boxes. The remainder then picks among those a user could click at this
                        // moment.
                        QList<dbctrls::DBCheckBox*> caixas;
                        for (auto* c : E->findChildren<dbctrls::DBCheckBox*>())
                            if (c->isVisible() && c->isEnabled()) caixas << c;
                        if (caixas.isEmpty()) break;
                        caixas[b.a % caixas.size()]->click();
                        break;
                    }
                    case Tipo::Aba:
                        // Cases 1 and 2 select the outer page before the inner ones, since an
                        // inner page shows only when the page holding it is in front.
                        switch (b.a % 5) {
                        case 0: E->PageControl1->setActivePage(E->TabSheet1); break;
                        case 1: E->PageControl1->setActivePage(E->TabSheet2); E->PageControl2->setActivePage(E->Tab_Outras); break;
                        case 2: E->PageControl1->setActivePage(E->TabSheet2); E->PageControl2->setActivePage(E->Tab_ParametrosFiscais);
                                E->PgC_Fiscal->setActivePage(E->Tab_EFD); break;
                        case 3: E->PageControl1->setActivePage(E->TabSheet3); break;
                        default: E->PageControl1->setActivePage(E->TabSheet5); break;
                        }
                        break;
                    case Tipo::AdicionaLinha:
                        if (!E->btn_AddComplemento->isEnabled() || Q()->State() == data::DataSetState::Browse) break;
                        E->btn_AddComplemento->Click();
                        // The click may be refused, in which case no row is being inserted and
                        // there is nothing to fill in.
                        if (E->Q_CAT_ENTRADA_NAT_FRETE->State() == data::DataSetState::Insert) {
                            data::DataSet* c = E->Q_CAT_ENTRADA_NAT_FRETE;
                            // The row gets values but is not posted: it stays pending until a
                            // later action posts, cancels or saves it, which lets the list reach
                            // the buttons with a half finished row. The credit code is read from
                            // its table so that it exists, and NATUREZA_FRETE stays within 1 to 9
                            // (b = 17 gives 1 + 8 = 9).
                            c->FieldByName(QStringLiteral("CODIGO_CREDITO")).setValue(
                                scalar(QStringLiteral("SELECT MIN(CODIGO_CREDITO) FROM NAVIR_FIS.BASE_CREDITO_PIS_COFINS")));
                            c->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).setAsString(QStringLiteral("98"));
                            c->FieldByName(QStringLiteral("NATUREZA_FRETE")).setAsFloat(1 + b.b % 9);
                        }
                        break;
                    case Tipo::PostaLinha:
                        if (E->Q_CAT_ENTRADA_NAT_FRETE->State() != data::DataSetState::Insert) break;
                        ModuleApplication::guard(E, [&] { E->Q_CAT_ENTRADA_NAT_FRETE->Post(); });
                        break;
                    case Tipo::CancelaLinha:
                        if (E->Q_CAT_ENTRADA_NAT_FRETE->State() == data::DataSetState::Insert) E->Q_CAT_ENTRADA_NAT_FRETE->Cancel();
                        break;
                    case Tipo::ExcluiLinha:
                        if (E->btn_ExcluirComplemento->isEnabled()) E->btn_ExcluirComplemento->Click();
                        break;
                    case Tipo::Grava:
                    case Tipo::Novo:
                    case Tipo::Sair: {
                        SpeedButton* botao = b.tipo == Tipo::Grava ? E->B_Grava : b.tipo == Tipo::Novo ? E->B_Novo : E->B_Sair;
                        if (!botao->isEnabled()) break;
                        const int resposta = b.a % 3 == 0 ? mrYes : b.a % 3 == 1 ? mrNo : mrCancel;
                        // The question about changed data comes first, so it takes the drawn
                        // answer; the OKs are for messages that may follow it.
                        if (b.tipo == Tipo::Sair) DialogService::script({resposta, mrOk, mrOk, mrOk});
                        // The pending row, the screen and the comparison with base are read before
                        // the click, because the click can post the row, load another record or
                        // close the editor.
                        const bool linhaPendente = E->Q_CAT_ENTRADA_NAT_FRETE->State() == data::DataSetState::Insert;
                        const QHash<QString, QString> antes = tela();
                        // A value changed and then changed back counts as no change. The species
                        // code is not in the map, so typing only there does not make the step
                        // expect a question.
                        const bool sujo = antes != base;
                        // "Novo" keeps the editor open, so there is no close to wait for. For the
                        // other two the wait ends as soon as the editor closes; a refused save or
                        // a cancelled exit uses up the 200 ms.
                        botao->Click();
                        // a close runs once the click's handler is done
                        if (b.tipo != Tipo::Novo) (void)QTest::qWaitFor([&] { return !E->isVisible(); }, 200);
                        bool perguntou = false;
                        for (const ShownDialog& d : DialogService::shown())
                            if (d.text == QStringLiteral("Dados alterados. Deseja gravar o registro?")) perguntou = true;
                        // A row still being inserted counts as a change even if the category's own
                        // fields are untouched. Only a missing question is a failure here; a
                        // question without a visible change is accepted.
                        if (b.tipo == Tipo::Sair && (sujo || linhaPendente) && !consulta && !perguntou)
                            falhou(QStringLiteral("\"Sair\" sem pergunta depois de uma alteração"));
                        // a save reported done: the database holds what the screen showed
                        const bool gravou = errors_.isEmpty() && DialogService::failures().isEmpty() &&
                                            ((b.tipo == Tipo::Grava && !E->isVisible()) ||
                                             (b.tipo == Tipo::Novo && Q()->State() == data::DataSetState::Insert &&
                                              campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat() != chave) ||
                                             (b.tipo == Tipo::Sair && perguntou && resposta == mrYes && !E->isVisible()));
                        // A save counts as done in three cases: "Grava" closed the editor, "Novo"
                        // went on to an insertion with another key, or "Sair" was answered yes and
                        // closed. If a message stopped the save, nothing is compared, because the
                        // database may rightly differ from the screen.
                        if (gravou) {
                            // This matters after "Novo", where the session goes on: the values the
                            // new record starts with become the point of comparison, so they do
                            // not count as the user's changes.
                            base = tela();
                            static const QSet<QString> derivados = {
                                // the save's own rules write these
                                QStringLiteral("VALIDA_COMISSAO"), QStringLiteral("VALIDA_COMISSAO_COMPRA"), QStringLiteral("VALIDA_FECHAMENTO_FRETE_COMPRA"),
                                QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE"), QStringLiteral("REALIZAR_APONTAMENTO_RET_REM")};
                            // The row is looked up by the key from before the click and must exist
                            // exactly once.
                            if (scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave)).toInt() != 1)
                                falhou(QStringLiteral("gravação informada, categoria %1 ausente").arg(chave));
                            for (auto it = antes.cbegin(); it != antes.cend() && !falha; ++it) {
                                // For these columns the screen before the save may rightly differ
                                // from the row: with all three validations checked, the save keeps
                                // only VALIDA_COMISSAO_COMPRA.
                                if (derivados.contains(it.key())) continue;
                                const QVariant v = coluna(chave, it.key());
                                // A null column equals an empty edit, so clearing a field is not
                                // reported as a difference.
                                QString noBanco = v.isNull() ? QString() : v.toString();
                                if (qobject_cast<QLineEdit*>(E->control(it.key()))) {
                                    if (noBanco.trimmed() != it.value())
                                        falhou(QStringLiteral("%1: tela \"%2\", banco \"%3\"").arg(it.key(), it.value(), noBanco));
                                } else {
                                    auto* c = E->checkBox(it.key());
                                    // ValueChecked can hold several values separated by
                                    // semicolons, any of which means checked: with "1;S", a stored
                                    // S matches a checked box. Null counts as unchecked.
                                    const bool marcadoNoBanco = c && !v.isNull() && c->ValueChecked().split(u';').contains(noBanco);
                                    if ((it.value() == QLatin1String("1")) != marcadoNoBanco)
                                        falhou(QStringLiteral("%1: tela %2, banco \"%3\"").arg(it.key(), it.value(), noBanco));
                                }
                            }
                        }
                        // Only "no" must close the editor. "Cancel" is meant to leave it open, and
                        // after "yes" a refused save may do so too.
                        if (b.tipo == Tipo::Sair && E->isVisible() && resposta != mrCancel && perguntou && resposta == mrNo)
                            falhou(QStringLiteral("\"Sair\" respondido Não e o editor ficou aberto"));
                        break;
                    }
                    }
                    // A break in the switch ends up here, so skipped actions are checked as well.
                    // Errors come first because only the first failure is kept, and an error
                    // message tells more than the differences that follow from it.
                    verificaErros();
                    if (consulta && fotoDoBanco(chaveConsulta) != antesConsulta) falhou(QStringLiteral("a consulta alterou o banco"));
                    confereHistorico();
                    // Advanced only after the checks, so that a failure names the action that has
                    // just run.
                    ++i;
                }
                // the list ended with the editor open: leave it without saving
                if (E->isVisible()) {
                    // Also reached when a failure stopped the loop. The answer no keeps this exit
                    // from saving changes the list never asked to save.
                    DialogService::script({mrNo, mrNo});
                    E->B_Sair->Click();
                    // The call that opened the editor returns only after it closes, so it is
                    // closed this way if the button did not do it at once.
                    if (E->isVisible()) E->setModalResult(mrCancel);
                }
            });
            if (consulta) E->ConsultaRegistro(F->Q_Categoria);
            else if (a.tipo == Tipo::AbreNova) F->B_Novo->Click();
            else F->B_Altera->Click();
            // The checks are repeated because the exit at the end of the body, and whatever the
            // list does after the editor closes, come after the last check inside.
            verificaErros();
            if (consulta && fotoDoBanco(chaveConsulta) != antesConsulta) falhou(QStringLiteral("a consulta alterou o banco"));
            confereHistorico();
        }
        return falha;
    }

    // A fresh database and module for the next run.
    void recomeca() {
        // The pointers and collected errors belong to the run that is ending. An error left behind
        // would make the next run fail at its first check, whatever its actions do.
        F = nullptr;
        E = nullptr;
        errors_.clear();
        TearDown();
        SetUp();
    }

    // The shortest list (by removing actions) that still fails.
    std::vector<Acao> encolhe(std::vector<Acao> lista, std::string& falha) {
        // Tries to drop ever smaller pieces: for 60 actions that fail, 30, 15, 7, 3 and then 1 at
        // a time. Halving 1 gives 0, which ends the loop; a list of one action is returned as it
        // is.
        for (size_t pedaco = lista.size() / 2; pedaco >= 1; pedaco /= 2) {
            for (size_t inicio = 0; inicio + pedaco <= lista.size();) {
                std::vector<Acao> menor(lista.begin(), lista.begin() + long(inicio));
                menor.insert(menor.end(), lista.begin() + long(inicio + pedaco), lista.end());
                recomeca();
                // Any failure counts, even one different from the first. List and message are
                // replaced together, so the reported step numbers belong to the shorter list. The
                // position stays where it is, because the next piece has moved into the place of
                // the removed one.
                if (auto f = executa(menor)) {
                    lista = std::move(menor);
                    falha = *f;
                } else {
                    inicio += pedaco;
                }
            }
        }
        return lista;
    }

    // Plays on the database as the caller left it, so that must be fresh. After a failure it holds
    // the remains of the last shrinking attempt. ADD_FAILURE does not stop the test, so the
    // remaining seeds still run.
    void sessao(unsigned semente, int n) {
        const std::vector<Acao> lista = acoes(semente, n);
        auto f = executa(lista);
        if (!f) return;
        std::string falha = *f;
        const std::vector<Acao> menor = encolhe(lista, falha);
        QString passos;
        for (size_t k = 0; k < menor.size(); ++k) passos += QStringLiteral("\n  %1. %2").arg(k).arg(descreve(menor[k]));
        ADD_FAILURE() << "semente " << semente << " (" << n << " ações): " << falha << "\nmenor lista que falha:" << passos.toStdString();
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, SessaoTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// Fixed seeds, a few hundred actions in all; NAVIR_SESSAO_SEMENTE / NAVIR_SESSAO_ACOES run a longer one.
TEST_P(SessaoTest, RandomSessionsKeepTheInvariants) {
    const QByteArray semente = qgetenv("NAVIR_SESSAO_SEMENTE");
    // Without a seed, the number of actions applies to the four fixed seeds alike; by default that
    // is 4 times 60, or 240 actions.
    const int n = qEnvironmentVariableIsSet("NAVIR_SESSAO_ACOES") ? qEnvironmentVariableIntValue("NAVIR_SESSAO_ACOES") : 60;
    if (!semente.isEmpty()) {
        sessao(semente.toUInt(), n);
        return;
    }
    for (unsigned s : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(s);
        // The first seed uses the database the test was set up with. The others get a new one, so
        // that a seed behaves here as it does when replayed alone.
        if (s != 1u) recomeca();
        sessao(s, n);
    }
}
