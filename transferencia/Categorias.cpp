/*
 * Moves purchase-note categories between databases as JSON. Export reads a category row and its
 * child lists and replaces internal keys with codes from other tables, since keys differ from one
 * database to another; import checks the file's shape, turns the codes back into the target's keys
 * and then inserts or updates. One set of field descriptions drives both directions, so the SQL
 * column lists, the JSON names, the checks and the bindings all follow its order. Import works in
 * strict stages, parse, resolve, write, and problems found in the first two are gathered and
 * thrown as a Recusa before any row is touched. A separate routine copies the child lists from one
 * category to another inside the same database.
 */
#include "Categorias.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace transferencia {
namespace {

// Translates at the moment of the call, in the "Navir" context, the same one the QT_TRANSLATE_NOOP
// labels below are marked with; a label marked under another context would not be found.
QString tr(const char* s) { return QCoreApplication::translate("Navir", s); }
QString S(const char* s) { return QString::fromUtf8(s); }

// N values are bound and read as floating point and travel as JSON numbers; T values are strings
// in both places.
enum Tipo { N, T };

// One column as the table stores it. The type in the file can differ: SEQUENCIAL_ESPECIE_TITULO is
// a number here but travels as a text code, see kReferencias.
struct Coluna {
    const char* nome;
    Tipo tipo;
    int tamanho;
};

// The category's columns as the schema holds them (the key first, never written to a file).
const Coluna kColunas[] = {
    {"SEQUENCIAL_CATEGORIA_ENTRADA", N, 10},
    {"DESCRICAO", T, 60},
    {"CODIGO_TIPO_MOVIMENTACAO", N, 6},
    {"CODIGO_CONTA_CONTABIL", N, 10},
    {"CODIGO_OBJETO_CUSTO", N, 10},
    {"SEQUENCIAL_ESPECIE_TITULO", N, 10},
    {"ATIVA", N, 1},
    {"SERVICOS", N, 1},
    {"FRETE", N, 1},
    {"ESTOQUE", N, 1},
    {"DEVOLUCAO", N, 1},
    {"TIPO_DEVOLUCAO", T, 1},
    {"IMPRIME_NOTA_DEVOLUCAO", N, 1},
    {"TIPO_MOVIMENTACAO_CANCELAMENTO", N, 6},
    {"EMPRESTIMO", N, 1},
    {"EMPENHO_FRETE", N, 12},
    {"OBJETO_CUSTO_FRETE", N, 10},
    {"CONTROLE_PATRIMONIAL", N, 1},
    {"OPERACAO_CONTROLE_PATRIMONIAL", T, 1},
    {"NOTA_COMPLEMENTO", N, 1},
    {"CREDITO_CIAP", N, 1},
    {"NOTA_COMPRA_GADO", N, 1},
    {"ID_LAYOUT_NOTA_FISCAL", N, 10},
    {"BENEFICIAMENTO_EXTERNO", N, 1},
    {"REALIZAR_APONTAMENTO_RET_REM", N, 1},
    {"OBRIGATORIO_ORDEM_COMPRA", N, 1},
    {"CONTRATO_DESPESA", N, 1},
    {"OBRIGATORIO_TITULO_PAGAR", N, 1},
    {"NFE_PRODUTOR_RURAL", N, 1},
    {"NOTA_TRANSFERENCIA_ICMS", N, 1},
    {"NFE_ESTORNO", N, 1},
    {"OBTER_CONTA_DOC_REFERENCIADO", N, 1},
    {"NOTA_ENERGIA_ELETRICA", N, 1},
    {"CONTABILIZAR_LIQ_TITULO_PAGAR", N, 1},
    {"CREDITA_IPI", N, 1},
    {"CREDITA_ICMS", N, 1},
    {"CREDITA_DIFERENCIAL_ALIQUOTA", N, 1},
    {"LIVRO_FISCAL", N, 1},
    {"ISENTA_VALOR_CONTABIL", N, 1},
    {"INCLUIR_ESC_PIS_COFINS", N, 1},
    {"CONTA_DEBITO", N, 1},
    {"CALCULA_IRRF", N, 1},
    {"CALCULA_CSLL", N, 1},
    {"RESSARCIMENTO_ST", N, 1},
    {"FORMA_PGTO_SEFAZ", T, 2},
    {"DESC_MEIO_PAGAMENTO_SEFAZ", T, 60},
    {"PERMITIR_TRANSP_INTERESTADUAL", N, 1},
    {"PREVIDENCIA_CONTRIBUICAO", N, 2},
    {"ID_MODELO_DOCUMENTO_EFD", N, 10},
    {"CODIGO_AJUSTE_DIF_ALIQUOTA", T, 20},
    {"OBSERVACAO_LIVRO_FISCAL", T, 2000},
    {"ID_MODALIDADE_TRANSPORTE", N, 10},
    {"TIPO_FRETE", T, 2},
    {"CONCAT_DESC_SERV_APROV_TITULO", N, 1},
    {"ATUALIZA_ESTOQUE_ENTRADA", T, 1},
    {"UTILIZA_QUANTIDADE_CAIXA", N, 1},
    {"OBJETO_CUSTO_ITEM_NOTA_ENTRADA", N, 1},
    {"VALIDAR_EMISSAO_ORDEM_COMPRA", N, 1},
    {"INFORMAR_EQUIPAMENTO_ITEM", N, 1},
    {"UTILIZA_INVOICE", N, 1},
    {"UTILIZA_DESPESA_VIAGEM", N, 1},
    {"ENTREGA_FUTURA", N, 1},
    {"SOLICITAR_BOLETIM_OCORRENCIA", N, 1},
    {"VALIDA_COMISSAO", N, 1},
    {"VALIDA_COMISSAO_COMPRA", N, 1},
    {"VALIDA_FECHAMENTO_FRETE_COMPRA", N, 1},
    {"IMPORTACAO", N, 1},
    {"PORTARIA_CAT108_2013", N, 1},
    {"POSSUI_REGIME_ESPECIAL", N, 1},
    {"REGIME_ESPECIAL", T, 60},
    {"CODIGO_MOTIVO_DESONERACAO_ICMS", N, 2},
    {"EXIGE_ORDEM_COMPRA_ANIMAIS", N, 1},
    {"RELACIONAR_DOCUMENTOS", N, 1},
    {"PERMITE_RELACIONAR_ROMANEIO", N, 1},
    {"VALIDA_CANHOTO_APROVACAO_PAGAR", N, 1},
    {"PERMITIR_DIGITACAO_MANUAL", N, 1},
    {"POSSUI_RECEPCAO_FISICA", N, 1},
    {"POSSUI_RECEPCAO_MATERIAL", N, 1},
    {"EXIGE_ORDEM_ABASTECIMENTO", N, 1},
    {"EXIGE_OS_MNT_APLICACAO_DIRETA", N, 1},
    {"TIPO_OS_APLICACAO_DIRETA", T, 1},
    {"INFORMAR_QTDE_AUX_MOV_ESTOQUE", N, 1},
    {"NFE_TRANSMITIDA_FORA_SISTEMA", N, 1},
    {"REGISTRO_50", N, 1},
    {"REGISTRO_51", N, 1},
    {"REGISTRO_53", N, 1},
    {"REGISTRO_54", N, 1},
    {"REGISTRO_55", N, 1},
    {"REGISTRO_60M", N, 1},
    {"REGISTRO_60A", N, 1},
    {"REGISTRO_60I", N, 1},
    {"REGISTRO_61", N, 1},
    {"REGISTRO_70", N, 1},
    {"REGISTRO_71", N, 1},
    {"REGISTRO_74", N, 1},
    {"REGISTRO_75", N, 1},
    {"REGISTRO_76", N, 1},
    {"REGISTRO_77", N, 1},
    {"REGISTRO_88", N, 1},
    {"REGISTRO_88ST", N, 1},
    {"REGISTRO_88_GRF", N, 1},
    {"TIPO_REGISTRO_54", T, 1},
    {"TIPO_REGISTRO_75", T, 1},
    {"TIPO_REGISTRO_88", T, 1},
    {"TIPO_REGISTRO_76", N, 1},
    {"TIPO_REGISTRO_77", N, 1},
    {"UTILIZA_PERMISSAO_USUARIO", N, 1},
    {"CONTABILIZAR", N, 1},
    {"SOLICITA_NUMERO_RECEPCAO", N, 1},
    {"CREDITO_ICMS_ATIVO_PERMANENTE", N, 1},
    {"FINALIDADE_EMISSAO", N, 1},
};

// A field of the file. Where the column holds an internal key (paraCodigo given), the field
// carries the other table's code and is named after it; where the column holds a code already,
// paraValor only checks that the target has it. :v is the value, :n the same text as a number.
struct Campo {
    // Differs from coluna where the file carries a code under another name, as CONTA_CONTABIL does
    // for the column CODIGO_CONTA_CONTABIL.
    QString chave;       // its name in the file
    QString coluna;      // the table's column
    // Not safe to use for binding a category column: where a key is stored, the column can be N
    // while this is T.
    Tipo tipo;           // of the value in the file
    int tamanho;         // digits of a number, characters of a text
    // When true, null, a missing field and, for a text, blanks alone are refused by confere.
    bool obrigatorio = false;
    // Untranslated source text; resolve passes it through tr when it builds a message. It must be
    // set wherever paraValor is.
    const char* rotulo = nullptr;      // how a message names the code
    // Also acts as the flag that the column stores a key: import then writes the key found by the
    // lookup, and binds list columns as numbers.
    const char* paraCodigo = nullptr;  // stored key -> code
    const char* paraValor = nullptr;   // code -> stored key (or just a row, when the column holds the code)
};

// Overrides for the columns of kColunas that point to another table, matched by coluna. The
// remaining members have the meaning they have in Campo and replace the values taken from the
// column.
struct Referencia {
    const char* coluna;
    const char* chave;
    Tipo tipo;
    int tamanho;
    const char* rotulo;
    const char* paraCodigo;
    const char* paraValor;
};

// An entry without paraCodigo has a column that already holds the code, so the query in paraValor
// just proves that the code exists. For TIPO_FRETE the table is numeric while the column holds
// text, hence the DECODE: 'C' finds the row of code 0, 'F' that of code 1, and '2' that of code 2.
const Referencia kReferencias[] = {
    {"CODIGO_TIPO_MOVIMENTACAO", "CODIGO_TIPO_MOVIMENTACAO", N, 6, QT_TRANSLATE_NOOP("Navir", "tipo de movimentação"), nullptr,
     "SELECT CODIGO_TIPO_MOVIMENTACAO FROM NAVIR_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :v"},
    {"CODIGO_CONTA_CONTABIL", "CONTA_CONTABIL", N, 12, QT_TRANSLATE_NOOP("Navir", "conta contábil"),
     "SELECT CONTA FROM NAVIR_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = :v",
     "SELECT CODIGO_CONTA_CONTABIL FROM NAVIR_FIS.CONTA_CONTABIL WHERE CONTA = :v"},
    {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO", N, 10, QT_TRANSLATE_NOOP("Navir", "objeto de custo"), nullptr,
     "SELECT CODIGO_OBJETO_CUSTO FROM NAVIR_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :v"},
    {"SEQUENCIAL_ESPECIE_TITULO", "ESPECIE_TITULO", T, 5, QT_TRANSLATE_NOOP("Navir", "espécie de título"),
     "SELECT CODIGO_ESPECIE FROM NAVIR_FIN.ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = :v",
     "SELECT SEQUENCIAL_ESPECIE_TITULO FROM NAVIR_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :v"},
    {"TIPO_MOVIMENTACAO_CANCELAMENTO", "TIPO_MOVIMENTACAO_CANCELAMENTO", N, 6, QT_TRANSLATE_NOOP("Navir", "tipo de movimentação de cancelamento"),
     nullptr, "SELECT CODIGO_TIPO_MOVIMENTACAO FROM NAVIR_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :v"},
    {"EMPENHO_FRETE", "EMPENHO_FRETE", N, 12, QT_TRANSLATE_NOOP("Navir", "empenho do frete"), nullptr,
     "SELECT CODIGO_EMPENHO FROM NAVIR_GER.EMPENHO WHERE CODIGO_EMPENHO = :v"},
    {"OBJETO_CUSTO_FRETE", "OBJETO_CUSTO_FRETE", N, 10, QT_TRANSLATE_NOOP("Navir", "objeto de custo do frete"), nullptr,
     "SELECT CODIGO_OBJETO_CUSTO FROM NAVIR_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :v"},
    {"ID_LAYOUT_NOTA_FISCAL", "LAYOUT_NOTA_FISCAL", T, 60, QT_TRANSLATE_NOOP("Navir", "layout de nota fiscal"),
     "SELECT DESCRICAO FROM NAVIR_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :v",
     "SELECT ID_LAYOUT_NOTA_FISCAL FROM NAVIR_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = :v"},
    {"FORMA_PGTO_SEFAZ", "FORMA_PGTO_SEFAZ", T, 2, QT_TRANSLATE_NOOP("Navir", "meio de pagamento da NF-e"), nullptr,
     "SELECT CODIGO FROM NAVIR_FIN.MEIO_PAGAMENTO_NFE WHERE CODIGO = :v"},
    {"PREVIDENCIA_CONTRIBUICAO", "PREVIDENCIA_CONTRIBUICAO", N, 2, QT_TRANSLATE_NOOP("Navir", "indicador de aquisição (previdência)"), nullptr,
     "SELECT CODIGO FROM NAVIR_PEC.INDICADOR_AQUISICAO WHERE CODIGO = :v"},
    {"ID_MODELO_DOCUMENTO_EFD", "MODELO_DOCUMENTO_EFD", T, 2, QT_TRANSLATE_NOOP("Navir", "modelo de documento da EFD"),
     "SELECT CODIGO FROM NAVIR_FIS.MODELO_DOCUMENTO_EFD WHERE ID_MODELO_DOCUMENTO_EFD = :v",
     "SELECT ID_MODELO_DOCUMENTO_EFD FROM NAVIR_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = :v"},
    {"ID_MODALIDADE_TRANSPORTE", "MODALIDADE_TRANSPORTE", N, 3, QT_TRANSLATE_NOOP("Navir", "modalidade de transporte"),
     "SELECT CODIGO_MODALIDADE_TRANSPORTE FROM NAVIR_MAT.MODALIDADE_TRANSPORTE WHERE ID_MODALIDADE_TRANSPORTE = :v",
     "SELECT ID_MODALIDADE_TRANSPORTE FROM NAVIR_MAT.MODALIDADE_TRANSPORTE WHERE CODIGO_MODALIDADE_TRANSPORTE = :v"},
    {"TIPO_FRETE", "TIPO_FRETE", T, 2, QT_TRANSLATE_NOOP("Navir", "modalidade do frete"), nullptr,
     "SELECT M.CODIGO_MODALIDADE_FRETE FROM NAVIR_FIS.MODALIDADE_FRETE_NFE M "
     "WHERE DECODE(M.CODIGO_MODALIDADE_FRETE, 0, 'C', 1, 'F', TO_CHAR(M.CODIGO_MODALIDADE_FRETE)) = :v"},
    {"CODIGO_MOTIVO_DESONERACAO_ICMS", "CODIGO_MOTIVO_DESONERACAO_ICMS", N, 2, QT_TRANSLATE_NOOP("Navir", "motivo de desoneração do ICMS"), nullptr,
     "SELECT CODIGO_DESONERACAO FROM NAVIR_MAT.MOTIVO_DESONERACAO_ICMS WHERE CODIGO_DESONERACAO = :v"},
};

// Builds the category's fields from kColunas, without the key, then lays the matching kReferencias
// entry over each. The result keeps the order of kColunas, so field i describes kColunas[i + 1];
// importa relies on that when it binds the values.
std::vector<Campo> camposDaCategoria() {
    std::vector<Campo> c;
    for (const Coluna& col : kColunas) {
        // The key belongs to one database, so it stays out of the file; import takes it from the
        // existing row or from the sequence.
        if (qstrcmp(col.nome, "SEQUENCIAL_CATEGORIA_ENTRADA") == 0) continue;
        Campo f{S(col.nome), S(col.nome), col.tipo, col.tamanho};
        // The description is the one mandatory field of the category because import recognises an
        // existing category by it.
        f.obrigatorio = qstrcmp(col.nome, "DESCRICAO") == 0;
        // SEQUENCIAL_ESPECIE_TITULO, for example, starts as a number of 10 digits and ends as the
        // text field ESPECIE_TITULO of up to 5 characters. coluna is left alone, so the SQL still
        // names the real column.
        for (const Referencia& r : kReferencias)
            if (qstrcmp(r.coluna, col.nome) == 0) {
                f.chave = S(r.chave);
                f.tipo = r.tipo;
                f.tamanho = r.tamanho;
                f.rotulo = r.rotulo;
                f.paraCodigo = r.paraCodigo;
                f.paraValor = r.paraValor;
            }
        c.push_back(f);
    }
    return c;
}

// A child list: its rows without their keys and without the category's.
struct Lista {
    // Name of the array in the file, beside "categoria" in the same item.
    const char* chave;
    const char* tabela;
    // Primary key column of the child table. It is filled from sequencia on every insert and is
    // not written to the file.
    const char* colunaChave;
    const char* sequencia;
    // Rows are handled by position in this list once resolved, so its order must not change
    // between resolving and inserting.
    std::vector<Campo> campos;
};

// Makes a list field whose file name equals its column and whose column holds the code itself, as
// paraCodigo stays null. A field that stores a key has to be adjusted afterwards, as is done for
// ID_HISTORICO_ICMS.
Campo campo(const char* coluna, Tipo t, int tamanho, bool obrigatorio = false, const char* rotulo = nullptr, const char* paraValor = nullptr) {
    Campo c{S(coluna), S(coluna), t, tamanho, obrigatorio, rotulo};
    c.paraValor = paraValor;
    return c;
}

// These queries check a code and are shared by several list fields. The returned value is ignored
// for them, since the column receives the code as it came in the file.
const char* const kCfop = "SELECT CODIGO_NATUREZA_OPERACAO FROM NAVIR_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = :v";
const char* const kCstIcms = "SELECT CODIGO_SITUACAO_TRIBUTARIA FROM NAVIR_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :v";
const char* const kCstIpi = "SELECT CODIGO_SITUACAO_IPI FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :v";
// Compared through :n, as a number, although the field is text: "01" and "1" both look for the
// code 1, and a text that is not a plain number finds nothing.
const char* const kCstPis = "SELECT CODIGO_SITUACAO_PIS_COFINS FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = :n";
const char* const kCstIbs = "SELECT CODIGO_SITUACAO_IBS_CBS FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_SITUACAO_IBS_CBS = :v";
const char* const kClassIbs = "SELECT CODIGO_CLASSIFICACAO FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = :v";
const char* const kUf = "SELECT UF FROM NAVIR_MAT.ESTADO WHERE UF = :v";

// The child lists, built once on the first call and constant after that. Their order links the
// parallel vectors in Lida and Resolvida, where index i is the list i of this vector. Adding a
// list here is enough for it to be exported, validated, imported and copied.
const std::vector<Lista>& listas() {
    static const std::vector<Lista> l = [] {
        std::vector<Lista> v;
        v.push_back({"depara_cfop", "NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.SQ_DEPARA_NATUREZA_OPERACAO",
                     {campo("CODIGO_NATUREZA_OPERACAO_DE", N, 4, false, QT_TRANSLATE_NOOP("Navir", "CFOP"), kCfop),
                      campo("CODIGO_NATUREZA_OPERACAO_PARA", N, 4, false, QT_TRANSLATE_NOOP("Navir", "CFOP"), kCfop)}});
        v.push_back({"depara_cst_icms", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST", "NAVIR_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA",
                     {campo("CODIGO_ST_DE", T, 3, false, QT_TRANSLATE_NOOP("Navir", "CST de ICMS"), kCstIcms),
                      campo("CODIGO_ST_PARA", T, 3, false, QT_TRANSLATE_NOOP("Navir", "CST de ICMS"), kCstIcms)}});
        v.push_back({"depara_cst_ipi", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "ID_DEPARA_ST_IPI", "NAVIR_MAT.SQ_DEPARA_ST_IPI",
                     {campo("CODIGO_SITUACAO_IPI_DE", T, 2, false, QT_TRANSLATE_NOOP("Navir", "CST de IPI"), kCstIpi),
                      campo("CODIGO_SITUACAO_IPI_PARA", T, 2, false, QT_TRANSLATE_NOOP("Navir", "CST de IPI"), kCstIpi)}});
        v.push_back({"depara_cst_pis_cofins", "NAVIR_MAT.DEPARA_ST_PIS_COFINS", "ID_DEPARA_ST_PIS_COFINS", "NAVIR_MAT.SQ_DEPARA_ST_PIS_COFINS",
                     {campo("CODIGO_ST_PIS_COFINS_DE", T, 3, false, QT_TRANSLATE_NOOP("Navir", "CST de PIS/COFINS"), kCstPis),
                      campo("CODIGO_ST_PIS_COFINS_PARA", T, 3, false, QT_TRANSLATE_NOOP("Navir", "CST de PIS/COFINS"), kCstPis)}});
        // CREDITO has no table behind it: the query on DUAL gives one row when the letter is among
        // those accepted and none otherwise, so a fixed set of values goes through the same check
        // as a real code.
        v.push_back({"depara_ibs_cbs", "NAVIR_MAT.DEPARA_IBS_CBS", "ID_DEPARA_IBS_CBS", "NAVIR_MAT.SQ_DEPARA_IBS_CBS",
                     {campo("CODIGO_CST_DE", T, 3, false, QT_TRANSLATE_NOOP("Navir", "CST de IBS/CBS"), kCstIbs),
                      campo("CODIGO_CLASSIFICACAO_DE", T, 6, false, QT_TRANSLATE_NOOP("Navir", "classificação tributária de IBS/CBS"), kClassIbs),
                      campo("CODIGO_CST_PARA", T, 3, false, QT_TRANSLATE_NOOP("Navir", "CST de IBS/CBS"), kCstIbs),
                      campo("CODIGO_CLASSIFICACAO_PARA", T, 6, false, QT_TRANSLATE_NOOP("Navir", "classificação tributária de IBS/CBS"), kClassIbs),
                      campo("CREDITO", T, 1, false, QT_TRANSLATE_NOOP("Navir", "crédito de IBS/CBS"),
                            "SELECT 1 FROM DUAL WHERE :v IN ('S', 'N', 'P')")}});
        // The one list field whose column stores a key. The file carries the history's description
        // as text, so the name and the reverse query are replaced below; without paraCodigo the
        // description itself would be bound to the key column.
        Campo historico = campo("ID_HISTORICO_ICMS", T, 100, false, QT_TRANSLATE_NOOP("Navir", "histórico de ICMS"),
                                "SELECT ID_HISTORICO_ICMS FROM NAVIR_FIS.HISTORICO_ICMS WHERE DESCRICAO = :v");
        historico.chave = S("HISTORICO_ICMS");
        historico.paraCodigo = "SELECT DESCRICAO FROM NAVIR_FIS.HISTORICO_ICMS WHERE ID_HISTORICO_ICMS = :v";
        v.push_back({"ajustes_efd", "NAVIR_MAT.CATEGORIA_AJUSTES_EFD", "ID_CATEGORIA_AJUSTES_EFD", "NAVIR_MAT.SQ_CATEGORIA_AJUSTES_EFD",
                     {campo("FINALIDADE", T, 3, false, QT_TRANSLATE_NOOP("Navir", "finalidade de ajuste da EFD"),
                            "SELECT CODIGO_FINALIDADE FROM NAVIR_MAT.FINALIDADE_AJUSTE_EFD WHERE CODIGO_FINALIDADE = :v"),
                      campo("UF", T, 2, false, QT_TRANSLATE_NOOP("Navir", "estado"), kUf), campo("CODIGO_AJUSTE", T, 20), historico,
                      campo("CODIGO_AJUSTE_APURACAO", T, 20)}});
        v.push_back({"excecoes_uf", "NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP", "ID_CATEGORIA_EXCECAO_UF_CFOP", "NAVIR_MAT.SQ_CATEGORIA_EXCECAO_UF_CFOP",
                     {campo("UF", T, 2, true, QT_TRANSLATE_NOOP("Navir", "estado"), kUf)}});
        v.push_back({"complemento_transporte", "NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE", "ID_CATEGORIA_ENTRADA_NAT_FRETE",
                     "NAVIR_MAT.SQ_CATEGORIA_ENTRADA_NAT_FRETE",
                     {campo("CODIGO_CREDITO", N, 3, false, QT_TRANSLATE_NOOP("Navir", "base de crédito de PIS/COFINS"),
                            "SELECT CODIGO_CREDITO FROM NAVIR_FIS.BASE_CREDITO_PIS_COFINS WHERE CODIGO_CREDITO = :v"),
                      campo("CODIGO_SITUACAO_PIS_COFINS", T, 3, false, QT_TRANSLATE_NOOP("Navir", "CST de PIS/COFINS"), kCstPis),
                      campo("NATUREZA_FRETE", N, 1, false, QT_TRANSLATE_NOOP("Navir", "natureza do frete"),
                            "SELECT 1 FROM DUAL WHERE :v IN (0, 1, 2, 3, 4, 5, 9)")}});
        // User names are looked up among the database's own users (TYPE# = 1 leaves roles out), so
        // a file that names a user the target lacks is refused as a whole.
        v.push_back({"usuarios", "NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO", "ID_CATEGORIA_ENTRADA_USUARIO", "NAVIR_MAT.SQ_CATEGORIA_ENTRADA_USUARIO",
                     {campo("USUARIO", T, 128, true, QT_TRANSLATE_NOOP("Navir", "usuário"),
                            "SELECT NAME FROM SYS.USER$ WHERE TYPE# = 1 AND NAME = :v")}});
        return v;
    }();
    return l;
}

// Writes a whole number without an exponent: 1234567890 gives "1234567890", where the default
// format of QString::number would give "1.23457e+09".
QString numero(double v) { return QString::number(v, 'f', 0); }

// Quotes texts and leaves numbers bare, so a message shows whether the file held "10" or 10.
QString textoDoValor(const QJsonValue& v) {
    if (v.isString()) return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    return numero(v.toDouble());
}

// Binds one value by its stored type t. An invalid QVariant counts as null, which is how resolve
// passes on an absent field.
void liga(data::Param& p, Tipo t, const QVariant& v) {
    if (v.isNull()) {
        p.Clear();
        // A null value says nothing about its type, so the type is given from the column.
        p.setDataType(t == N ? data::FieldType::Float : data::FieldType::String);
    } else if (t == N) {
        p.setAsFloat(v.toDouble());
    } else {
        p.setAsString(v.toString());
    }
}

// Runs a lookup of one value; the rows' first column.
QVariantList consulta(const QString& databaseName, const char* sql, Tipo tipo, const QVariant& v) {
    // A query may use :v, :n or either alone, so both are searched for and bound when found.
    data::Query q;
    q.setDatabaseName(databaseName);
    q.SQL().setText(S(sql));
    if (data::Param* p = q.params().FindParam(QStringLiteral("v"))) liga(*p, tipo, v);
    if (data::Param* p = q.params().FindParam(QStringLiteral("n"))) {
        // a code text holding a number, compared as the number (blanks around it as the host allows)
        const QString t = v.toString().trimmed();
        // Accepts ASCII digits alone, so signs, decimal points and inner blanks fail: " 50 "
        // becomes 50, while "5A" or "-1" returns an empty list before the database is asked.
        // resolve then reports the code as not existing.
        bool ok = !t.isEmpty();
        for (QChar c : t) ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok) return {};
        p->setAsFloat(t.toDouble());
    }
    q.Open();
    QVariantList r;
    for (; !q.Eof(); q.Next()) r << q.Fields(0).Value();
    return r;
}

// Null stays an explicit JSON null, so an exported object has all its fields.
QJsonValue lido(const data::Field& f, Tipo t) {
    if (f.IsNull()) return QJsonValue::Null;
    if (t == N) return f.AsFloat();
    return f.AsString();
}

// The file's value of a stored one: the code, where the column holds a key.
QJsonValue paraArquivo(const QString& databaseName, const Campo& c, const data::Field& f, const QString& categoria, QStringList& erros) {
    // Plain columns, and columns that hold the code already, go out as stored; a null key needs no
    // lookup.
    if (!c.paraCodigo || f.IsNull()) return lido(f, c.tipo);
    // The key is bound as a number whatever c.tipo says, because c.tipo describes the code that
    // comes back and not the key.
    const QVariantList r = consulta(databaseName, c.paraCodigo, N, f.AsFloat());
    // A key that does not lead to exactly one row cannot be expressed in the file. The error makes
    // exporta throw at the end, so the null returned here does not reach an output file.
    if (r.size() != 1) {
        erros << tr("Categoria \"%1\": %2 de chave %3 sem cadastro; nada foi exportado.").arg(categoria, c.coluna, numero(f.AsFloat()));
        return QJsonValue::Null;
    }
    // The row exists but its code is null: the field goes out as null, without an error.
    if (r[0].isNull()) return QJsonValue::Null;
    return c.tipo == N ? QJsonValue(r[0].toDouble()) : QJsonValue(r[0].toString());
}

// Gives the columns in the order of campos, for the SELECT lists of exporta and copiaListas, which
// read the fields back by name.
QString listaDeColunas(const std::vector<Campo>& campos) {
    QStringList l;
    for (const Campo& c : campos) l << c.coluna;
    return l.join(QStringLiteral(", "));
}

// QJsonObject keeps its names sorted, so two rows with equal content give the same bytes; that
// makes this usable as a sort key.
QByteArray compacto(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

} // namespace

// Runs one query for the category and one per child list, passing each value through paraArquivo.
// Errors from all the categories are gathered, and any of them stops the whole export, so the
// result is either complete or a Recusa. An empty list of keys gives a document with an empty
// "categorias", which le does not accept.
QByteArray exporta(const QList<double>& categorias, const QString& databaseName) {
    const std::vector<Campo> campos = camposDaCategoria();
    QJsonArray lista;
    QStringList erros;
    for (double chave : categorias) {
        data::Query q;
        q.setDatabaseName(databaseName);
        q.SQL().setText(QStringLiteral("SELECT %1 FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :c").arg(listaDeColunas(campos)));
        q.ParamByName(QStringLiteral("c")).setAsFloat(chave);
        q.Open();
        if (q.Eof()) {
            // The missing key is noted and the loop goes on, so that one run reports every
            // problem.
            erros << tr("Categoria %1 não encontrada.").arg(numero(chave));
            continue;
        }
        // Used to name the category in messages, as the user knows the description rather than the
        // key.
        const QString descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
        QJsonObject cat;
        for (const Campo& c : campos) cat.insert(c.chave, paraArquivo(databaseName, c, q.FieldByName(c.coluna), descricao, erros));
        QJsonObject item;
        item.insert(QStringLiteral("categoria"), cat);
        for (const Lista& l : listas()) {
            data::Query r;
            r.setDatabaseName(databaseName);
            r.SQL().setText(QStringLiteral("SELECT %1 FROM %2 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :c").arg(listaDeColunas(l.campos), S(l.tabela)));
            r.ParamByName(QStringLiteral("c")).setAsFloat(chave);
            r.Open();
            std::vector<QJsonObject> linhas;
            for (; !r.Eof(); r.Next()) {
                QJsonObject o;
                for (const Campo& c : l.campos) o.insert(c.chave, paraArquivo(databaseName, c, r.FieldByName(c.coluna), descricao, erros));
                linhas.push_back(o);
            }
            // by content: the keys, which order the rows in the database, differ between databases
            std::sort(linhas.begin(), linhas.end(), [](const QJsonObject& a, const QJsonObject& b) { return compacto(a) < compacto(b); });
            // A list without rows is still written, as an empty array.
            QJsonArray a;
            for (const QJsonObject& o : linhas) a.append(o);
            item.insert(S(l.chave), a);
        }
        lista.append(item);
    }
    // Comes before the document is built, because values that failed to convert were put in as
    // nulls and must not be taken for real ones.
    if (!erros.isEmpty()) throw Recusa(erros);
    QJsonObject doc;
    doc.insert(QStringLiteral("formato"), S(kFormato));
    doc.insert(QStringLiteral("versao"), kVersao);
    doc.insert(QStringLiteral("categorias"), lista);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

namespace {

// A category of the file, checked for shape and types, its codes not yet looked up.
struct Lida {
    // Copy of DESCRICAO, used for messages and for finding the category in the target. It is not
    // blank once le has returned.
    QString descricao;
    QJsonObject categoria;
    // One entry per list, empty when the file leaves the list out, so that indexes match.
    std::vector<std::vector<QJsonObject>> listas;  // as listas()
};

// Whether the value fits the field; says why not.
bool confere(const Campo& c, const QJsonValue& v, const QString& onde, QStringList& erros) {
    // Undefined is what QJsonObject gives for a name it lacks, so a missing field and an explicit
    // null are treated alike: refused when mandatory, accepted as null otherwise.
    if (v.isNull() || v.isUndefined()) {
        if (c.obrigatorio) erros << tr("%1: campo obrigatório sem valor.").arg(onde);
        return !c.obrigatorio;
    }
    if (c.tipo == N) {
        // No conversion is tried: the text "12" is refused for a numeric field.
        if (!v.isDouble()) {
            erros << tr("%1: deve ser um número.").arg(onde);
            return false;
        }
        const double d = v.toDouble();
        // The sign does not count as a digit. With tamanho 4 the values -9999 to 9999 pass, while
        // 10000 (not below 10^4) and 12.5 (differs from its floor) are refused.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= std::pow(10.0, c.tamanho)) {
            erros << tr("%1: deve ser um número inteiro de até %2 dígitos.").arg(onde).arg(c.tamanho);
            return false;
        }
        return true;
    }
    if (!v.isString()) {
        erros << tr("%1: deve ser um texto.").arg(onde);
        return false;
    }
    const QString s = v.toString();
    if (s.size() > c.tamanho) {
        erros << tr("%1: texto de %2 caracteres; o máximo é %3.").arg(onde).arg(s.size()).arg(c.tamanho);
        return false;
    }
    // Without this a description of blanks would pass as filled in, and the category would have no
    // usable name to be matched by.
    if (c.obrigatorio && s.trimmed().isEmpty()) {
        erros << tr("%1: campo obrigatório sem valor.").arg(onde);
        return false;
    }
    return true;
}

// An object's fields checked against the list of fields: unknown names refused, missing ones null.
void confereObjeto(const std::vector<Campo>& campos, const QJsonObject& o, const QString& onde, QStringList& erros) {
    // The names seen in the field list are kept to spot the extra ones below. The place is built
    // as "categorias[0].categoria.ATIVA", so a message points to the exact field.
    QSet<QString> conhecidos;
    for (const Campo& c : campos) {
        conhecidos.insert(c.chave);
        confere(c, o.value(c.chave), QStringLiteral("%1.%2").arg(onde, c.chave), erros);
    }
    // A misspelt name would otherwise go unnoticed: the real field would count as missing and be
    // stored as null. The name is cut to 60 characters to keep the message short.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!conhecidos.contains(it.key())) erros << tr("%1: campo desconhecido \"%2\".").arg(onde, it.key().left(60));
}

// Parses and checks the file without using the database. Problems that make the rest unreadable
// (size, JSON syntax, format, version) throw at once; from there on errors are collected and
// thrown together at the end. What is returned has sound types and sizes, but its codes may still
// be unknown to the target.
std::vector<Lida> le(const QByteArray& texto) {
    QStringList erros;
    // leArquivo has the same limit, but importa takes bytes and can be called without it, so the
    // size is checked again before parsing.
    if (texto.size() > kTamanhoMaximo)
        throw Recusa({tr("O arquivo tem %1 bytes; o máximo aceito é %2.").arg(texto.size()).arg(kTamanhoMaximo)});
    QJsonParseError pe;
    const QJsonDocument d = QJsonDocument::fromJson(texto, &pe);
    if (pe.error != QJsonParseError::NoError)
        throw Recusa({tr("O arquivo não é um JSON válido: %1 (posição %2).").arg(pe.errorString()).arg(pe.offset)});
    if (!d.isObject()) throw Recusa({tr("O arquivo não é de categorias de nota de entrada: falta o objeto principal.")});
    const QJsonObject raiz = d.object();
    if (raiz.value(QStringLiteral("formato")).toString() != S(kFormato))
        throw Recusa({tr("O arquivo não é de categorias de nota de entrada (o campo \"formato\" deve ser \"%1\").").arg(S(kFormato))});
    const QJsonValue versao = raiz.value(QStringLiteral("versao"));
    // The version must be a JSON number; the same digits written as text are refused, and so is
    // any other version, older or newer.
    if (!versao.isDouble() || versao.toDouble() != kVersao)
        throw Recusa({tr("Versão do arquivo não suportada: este programa lê a versão %1.").arg(kVersao)});
    const QJsonValue cats = raiz.value(QStringLiteral("categorias"));
    if (!cats.isArray()) throw Recusa({tr("O campo \"categorias\" deve ser uma lista.")});
    for (auto it = raiz.begin(); it != raiz.end(); ++it)
        if (it.key() != QLatin1String("formato") && it.key() != QLatin1String("versao") && it.key() != QLatin1String("categorias"))
            erros << tr("campo desconhecido \"%1\".").arg(it.key().left(60));
    const std::vector<Campo> campos = camposDaCategoria();
    std::vector<Lida> r;
    QSet<QString> descricoes;
    const QJsonArray a = cats.toArray();
    if (a.isEmpty()) erros << tr("O arquivo não traz nenhuma categoria.");
    for (int i = 0; i < a.size(); ++i) {
        const QString onde = QStringLiteral("categorias[%1]").arg(i);
        if (!a[i].isObject()) {
            erros << tr("%1: deve ser um objeto.").arg(onde);
            // Skipping the item leaves r shorter than the file, which does no harm: an error has
            // been added, so r is not returned.
            continue;
        }
        const QJsonObject item = a[i].toObject();
        Lida l;
        const QJsonValue cat = item.value(QStringLiteral("categoria"));
        if (!cat.isObject()) {
            erros << tr("%1.categoria: deve ser um objeto.").arg(onde);
            continue;
        }
        l.categoria = cat.toObject();
        confereObjeto(campos, l.categoria, onde + QStringLiteral(".categoria"), erros);
        // Empty when the field is missing or is not text; confereObjeto has already added an error
        // for that, so the duplicate test below leaves it out.
        l.descricao = l.categoria.value(QStringLiteral("DESCRICAO")).toString();
        // Import looks for existing categories before it writes any. Two items with one new
        // description would both find nothing and both be inserted, and the next import would then
        // be refused for finding two categories.
        if (!l.descricao.isEmpty() && descricoes.contains(l.descricao))
            erros << tr("A categoria \"%1\" aparece mais de uma vez no arquivo.").arg(l.descricao);
        descricoes.insert(l.descricao);
        // Starts with the one name that is not a list; the loop adds the list names, and what is
        // left over in the item is reported as unknown.
        QSet<QString> conhecidos{QStringLiteral("categoria")};
        for (const Lista& li : listas()) {
            conhecidos.insert(S(li.chave));
            std::vector<QJsonObject> linhas;
            const QJsonValue v = item.value(S(li.chave));
            const QString ondeLista = QStringLiteral("%1.%2").arg(onde, S(li.chave));
            // A list may be absent or null and then counts as empty; another kind of value is an
            // error, though toArray would also turn it into an empty array.
            if (!v.isUndefined() && !v.isNull() && !v.isArray()) erros << tr("%1: deve ser uma lista.").arg(ondeLista);
            const QJsonArray la = v.toArray();
            for (int j = 0; j < la.size(); ++j) {
                const QString ondeLinha = QStringLiteral("%1[%2]").arg(ondeLista).arg(j);
                if (!la[j].isObject()) {
                    erros << tr("%1: deve ser um objeto.").arg(ondeLinha);
                    continue;
                }
                confereObjeto(li.campos, la[j].toObject(), ondeLinha, erros);
                linhas.push_back(la[j].toObject());
            }
            // Done for absent lists too, because importa reads l.listas[i] beside listas()[i];
            // skipping one would shift the rest to the wrong table.
            l.listas.push_back(linhas);
        }
        for (auto it = item.begin(); it != item.end(); ++it)
            if (!conhecidos.contains(it.key())) erros << tr("%1: campo desconhecido \"%2\".").arg(onde, it.key().left(60));
        r.push_back(l);
    }
    if (!erros.isEmpty()) throw Recusa(erros);
    return r;
}

// The stored value of a file's value: its key where the column holds one, after checking that the
// database has the code. Names a missing code in erros.
QVariant resolve(const QString& databaseName, const Campo& c, const QJsonValue& v, const QString& categoria, QStringList& erros) {
    // An absent field and a null are both stored as null and need no lookup.
    if (v.isNull() || v.isUndefined()) return QVariant();
    const QVariant valor = c.tipo == N ? QVariant(v.toDouble()) : QVariant(v.toString());
    if (!c.paraValor) return valor;
    const QVariantList r = consulta(databaseName, c.paraValor, c.tipo, valor);
    // The null returned here and below is a placeholder; importa throws on the error before
    // writing.
    if (r.isEmpty()) {
        erros << tr("Categoria \"%1\": %2 %3 não existe neste banco de dados.").arg(categoria, tr(c.rotulo), textoDoValor(v));
        return QVariant();
    }
    // Codes such as an account number or a layout description are searched by value, so several
    // rows may match. Choosing one could link the category to the wrong record, so the import is
    // refused.
    if (r.size() > 1) {
        erros << tr("Categoria \"%1\": %2 %3 corresponde a mais de um cadastro neste banco de dados.").arg(categoria, tr(c.rotulo), textoDoValor(v));
        return QVariant();
    }
    // Where the column holds a key, the row's value is stored; otherwise the file's own value is.
    // The difference matters for TIPO_FRETE: the lookup of 'C' returns 0, but 'C' is what must be
    // stored. The checks on DUAL likewise return just 1.
    return c.paraCodigo ? r[0] : valor;
}

// Draws a number from an Oracle sequence. The number is not given back on a rollback, so failed
// imports leave gaps in the keys.
double proximaChave(const QString& databaseName, const char* sequencia) {
    data::Query q;
    q.setDatabaseName(databaseName);
    q.SQL().setText(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(S(sequencia)));
    q.Open();
    return q.Fields(0).AsFloat();
}

// Runs a statement and demands the given number of affected rows; a negative number accepts any
// count. An UPDATE that finds its row gone gives 0 instead of 1 and is raised as a change made by
// another user.
void executa(data::Query& q, int esperado) {
    const int n = q.ExecSQL();
    if (esperado >= 0 && n != esperado) throw data::DatabaseError(data::changedByAnotherMessage(), data::kChangedByAnother);
}

} // namespace

// Imports all the categories of the file or none. The first loop resolves codes and finds existing
// categories without writing; the second writes, and runs only if the first found no error. When
// the caller already has a transaction open, this neither commits nor rolls back: after an
// exception, rows written so far remain in that transaction for the caller to undo. The result
// follows the order of the file.
QList<Importada> importa(const QByteArray& texto, bool substitui, const QString& databaseName) {
    const std::vector<Lida> lidas = le(texto);
    const std::vector<Campo> campos = camposDaCategoria();
    data::Database& db = data::Session::Default().OpenDatabase(databaseName);
    // the history tells an import apart from a change typed by hand
    data::Connection& conexao = db.connection();
    const data::HistoryContext antes = conexao.historyContext();
    // Puts the previous history context back on return and on exception. It is created before the
    // context is changed and outlives the try block, so the writes and the commit or rollback run
    // under the import's context.
    struct Origem {
        data::Connection& c;
        data::HistoryContext antes;
        ~Origem() {
            // Destructors must not let an exception out: during the unwinding of another one that
            // would end the program.
            try { c.setHistoryContext(antes); } catch (...) {}  // a lost session takes it when restored
        }
    } volta{conexao, antes};
    data::HistoryContext agora = antes;
    if (agora.usuario.isEmpty()) agora.usuario = conexao.userName();
    // An origin already set is kept as a prefix: "X" becomes "X: importação" for the duration of
    // the import.
    agora.origem = antes.origem.isEmpty() ? QStringLiteral("importação") : antes.origem + QStringLiteral(": importação");
    conexao.setHistoryContext(agora);
    // Whoever starts the transaction ends it; this flag decides both the commit and the rollback
    // below.
    const bool propria = !db.InTransaction();
    if (propria) db.StartTransaction();
    try {
        // existentes repeats those messages of erros that say a category already exists, so the
        // Recusa can tell them apart from the other problems.
        QStringList erros, existentes;
        struct Resolvida {
            // Values in the order of campos, ready to bind.
            QVariantList categoria;
            std::vector<std::vector<QVariantList>> listas;
            // Key of the category to be replaced; 0 means there is none and a new one will be
            // inserted.
            double existente = 0;
        };
        std::vector<Resolvida> resolvidas;
        for (const Lida& l : lidas) {
            Resolvida r;
            // Fields missing from the file get a null here, so replacing a category clears those
            // columns instead of keeping the old values.
            for (const Campo& c : campos) r.categoria << resolve(databaseName, c, l.categoria.value(c.chave), l.descricao, erros);
            for (size_t i = 0; i < listas().size(); ++i) {
                std::vector<QVariantList> linhas;
                for (const QJsonObject& o : l.listas[i]) {
                    QVariantList linha;
                    for (const Campo& c : listas()[i].campos) linha << resolve(databaseName, c, o.value(c.chave), l.descricao, erros);
                    linhas.push_back(linha);
                }
                r.listas.push_back(linhas);
            }
            // The description is the identity of a category across databases, as keys are not
            // carried in the file.
            const QVariantList ja = consulta(databaseName, "SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE DESCRICAO = :v", T,
                                             l.descricao);
            // With several candidates there is no telling which to replace, so this is an error
            // even when substitui is true.
            if (ja.size() > 1) {
                erros << tr("Categoria \"%1\": há %2 categorias com essa descrição neste banco de dados; nenhuma é substituída.").arg(l.descricao).arg(ja.size());
            } else if (ja.size() == 1) {
                r.existente = ja[0].toDouble();
                // Without permission to replace, an existing category is an error; with it, the
                // key kept in r.existente leads to the UPDATE.
                if (!substitui) {
                    const QString m = tr("A categoria \"%1\" já existe neste banco de dados (chave %2).").arg(l.descricao, numero(r.existente));
                    erros << m;
                    existentes << m;
                }
            }
            resolvidas.push_back(r);
        }
        // Last point before writing. Past it each lida has one entry in resolvidas at the same
        // index, and no value is a placeholder for a failed lookup.
        if (!erros.isEmpty()) throw Recusa(erros, existentes);

        QList<Importada> feitas;
        for (size_t k = 0; k < lidas.size(); ++k) {
            const Resolvida& r = resolvidas[k];
            Importada imp;
            imp.descricao = lidas[k].descricao;
            imp.substituida = r.existente != 0;
            // A replaced category keeps its key, so records elsewhere that refer to it by key
            // still reach it.
            imp.chave = imp.substituida ? r.existente : proximaChave(databaseName, "NAVIR_MAT.SQ_CATEGORIA_NOTA_ENTRADA");
            data::Query q;
            q.setDatabaseName(databaseName);
            QStringList nomes, valores, atribuicoes;
            // Parameters are named after their columns, which lets one binding loop serve both the
            // INSERT and the UPDATE.
            for (const Campo& c : campos) {
                nomes << c.coluna;
                valores << QLatin1Char(':') + c.coluna;
                atribuicoes << c.coluna + QStringLiteral(" = :") + c.coluna;
            }
            if (imp.substituida) {
                q.SQL().setText(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET %1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA")
                                    .arg(atribuicoes.join(QStringLiteral(", "))));
            } else {
                q.SQL().setText(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, %1) VALUES (:SEQUENCIAL_CATEGORIA_ENTRADA, %2)")
                                    .arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
            }
            // Takes the type from kColunas, as campos[i].tipo describes the file: ESPECIE_TITULO
            // is text there, while its column needs the numeric key. The + 1 steps over the key
            // column, which campos leaves out.
            for (size_t i = 0; i < campos.size(); ++i) liga(q.ParamByName(campos[i].coluna), kColunas[i + 1].tipo, r.categoria[int(i)]);
            q.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(imp.chave);
            // The category row goes first, so that the child rows below refer to a key that
            // exists.
            executa(q, 1);
            for (size_t i = 0; i < listas().size(); ++i) {
                const Lista& li = listas()[i];
                // Child rows have no identity in the file, so they are not matched with the old
                // ones: the old rows are removed and the file's inserted under new keys. A list
                // that is absent or empty in the file therefore ends up empty.
                if (imp.substituida) {
                    data::Query del;
                    del.setDatabaseName(databaseName);
                    del.SQL().setText(QStringLiteral("DELETE FROM %1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :c").arg(S(li.tabela)));
                    del.ParamByName(QStringLiteral("c")).setAsFloat(imp.chave);
                    // The old category may have had any number of rows, including none, so the
                    // count is not checked.
                    executa(del, -1);
                }
                QStringList cn, cv;
                for (const Campo& c : li.campos) {
                    cn << c.coluna;
                    cv << QLatin1Char(':') + c.coluna;
                }
                for (const QVariantList& linha : r.listas[i]) {
                    data::Query ins;
                    ins.setDatabaseName(databaseName);
                    ins.SQL().setText(QStringLiteral("INSERT INTO %1 (%2, SEQUENCIAL_CATEGORIA_ENTRADA, %3) VALUES (:CHAVE, :SEQUENCIAL_CATEGORIA_ENTRADA, %4)")
                                          .arg(S(li.tabela), S(li.colunaChave), cn.join(QStringLiteral(", ")), cv.join(QStringLiteral(", "))));
                    ins.ParamByName(QStringLiteral("CHAVE")).setAsFloat(proximaChave(databaseName, li.sequencia));
                    ins.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(imp.chave);
                    for (size_t j = 0; j < li.campos.size(); ++j) {
                        const Campo& c = li.campos[j];
                        // the stored type: a key where the file holds a code
                        liga(ins.ParamByName(c.coluna), c.paraCodigo ? N : c.tipo, linha[int(j)]);
                    }
                    executa(ins, 1);
                }
            }
            feitas << imp;
        }
        if (propria) db.Commit();
        return feitas;
    } catch (...) {
        // The transaction may already have ended when the error arrives, so it is tested before
        // the rollback. The exception is then passed on unchanged.
        if (propria && db.InTransaction()) db.Rollback();
        throw;
    }
}

// Adds copies of the child rows of category de to category para. Values are taken as stored,
// without code lookups, because both categories are in the same database. Rows that para already
// has are left in place, so a second call would double the copied ones. It starts no transaction,
// so that is up to the caller.
void copiaListas(double de, double para, const QString& databaseName) {
    for (const Lista& li : listas()) {
        data::Query q;
        q.setDatabaseName(databaseName);
        // Reading by key and drawing new keys in that same order keeps the copied rows in their
        // original sequence.
        q.SQL().setText(QStringLiteral("SELECT %1 FROM %2 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :c ORDER BY %3")
                            .arg(listaDeColunas(li.campos), S(li.tabela), S(li.colunaChave)));
        q.ParamByName(QStringLiteral("c")).setAsFloat(de);
        q.Open();
        QStringList cn, cv;
        for (const Campo& c : li.campos) {
            cn << c.coluna;
            cv << QLatin1Char(':') + c.coluna;
        }
        for (; !q.Eof(); q.Next()) {
            data::Query ins;
            ins.setDatabaseName(databaseName);
            ins.SQL().setText(QStringLiteral("INSERT INTO %1 (%2, SEQUENCIAL_CATEGORIA_ENTRADA, %3) VALUES (:CHAVE, :SEQUENCIAL_CATEGORIA_ENTRADA, %4)")
                                  .arg(S(li.tabela), S(li.colunaChave), cn.join(QStringLiteral(", ")), cv.join(QStringLiteral(", "))));
            ins.ParamByName(QStringLiteral("CHAVE")).setAsFloat(proximaChave(databaseName, li.sequencia));
            ins.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(para);
            for (const Campo& c : li.campos) {
                // Here paraCodigo serves only to tell that the column stores a key:
                // ID_HISTORICO_ICMS is described as text for the file, but has to be copied as a
                // number.
                const Tipo t = c.paraCodigo ? N : c.tipo;
                const data::Field& f = q.FieldByName(c.coluna);
                // The null test comes first, since AsFloat and AsString give plain values that
                // would not keep a null apart.
                liga(ins.ParamByName(c.coluna), t, f.IsNull() ? QVariant() : t == N ? QVariant(f.AsFloat()) : QVariant(f.AsString()));
            }
            executa(ins, 1);
        }
    }
}

// Reads a file for importa to parse. Failure to open and excess size are raised as a Recusa that
// names the path; the content is not examined here, so an empty file comes back as empty bytes and
// is refused later by le.
QByteArray leArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw Recusa({tr("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString())});
    // no more than the limit and one byte: a larger file is refused without reading it all
    const QByteArray t = f.read(kTamanhoMaximo + 1);
    if (t.size() > kTamanhoMaximo) throw Recusa({tr("O arquivo %1 passa de %2 bytes; não foi lido.").arg(caminho).arg(kTamanhoMaximo)});
    return t;
}

} // namespace transferencia
