// Storing a page read ahead (on worker threads, the page's keys looked up once) leaves the database
// exactly as storing each document with its own checks did, on both backends.
#include "Gzip.h"
#include "Standin.h"
#include "backend.h"
#include "dfe/Armazem.h"
#include <QTemporaryDir>

using namespace standin;

namespace {

using Pagina = std::vector<dfe::DocZip>;

dfe::DocZip doc(qint64 nsu, const QByteArray& xml) { return {nsu, QStringLiteral("x_v1.01.xsd"), gzip(xml).toBase64()}; }

// A full NF-e past the size whose bytes the reading lets go of: decompressed again when written.
QByteArray nfeGrande(const QString& ch) {
    QByteArray x = nfeProc(ch);
    x.replace("</nfeProc>", "<!-- " + QByteArray(int(dfe::kTamanhoRetidoNaLeitura) + 4096, 'x') + " --></nfeProc>");
    return x;
}

struct Caso {
    const char* nome;
    std::vector<Pagina> paginas;
};

std::vector<Caso> casos() {
    const QString c1 = chave(1), c2 = chave(2), c3 = chave(3), c4 = chave(4);
    const QString cancela = QStringLiteral("110111"), ciencia = QStringLiteral("210210");
    return {
        {"resumo, a completa na mesma pagina, a completa de novo, um cancelamento",
         {{doc(1, resNFe(c1, 10)), doc(2, nfeProc(c1)), doc(3, nfeProc(c1)), doc(4, procEvento(c1, cancela, 1, QStringLiteral("Cancelamento")))}}},
        {"a completa sem resumo, o resumo depois, um resumo cancelado de uma chave guardada",
         {{doc(1, nfeProc(c2)), doc(2, resNFe(c3, 30))}, {doc(3, resNFe(c2, 20)), doc(4, resNFe(c3, 30, 3)), doc(5, nfeProc(c3))}}},
        {"eventos de uma chave ainda sem NF-e, a NF-e na pagina seguinte",
         {{doc(1, resEvento(c4, cancela, 1, QStringLiteral("Cancelamento"))), doc(2, procEvento(c4, ciencia, 1, QStringLiteral("Ciencia")))},
          {doc(3, resNFe(c4, 40)), doc(4, nfeProc(c4)), doc(5, procEvento(c4, cancela, 1, QStringLiteral("Cancelamento")))}}},
        {"uma resposta repetida, a mesma chave duas vezes numa pagina",
         {{doc(1, resNFe(c1, 10)), doc(2, resNFe(c1, 10)), doc(3, nfeProc(c2))}, {doc(1, resNFe(c1, 10)), doc(2, resNFe(c1, 10)), doc(3, nfeProc(c2))}}},
        {"o mesmo NSU duas vezes numa pagina, e de novo na seguinte com outro documento",
         {{doc(1, resNFe(c1, 10)), doc(1, nfeProc(c1)), doc(2, nfeProc(c2))}, {doc(2, resNFe(c2, 20)), doc(3, nfeProc(c1))}}},
        {"ilegiveis e um documento grande",
         {{doc(1, "<nao fecha"), {2, QStringLiteral("x.xsd"), "isto nao e base64!"}, {3, QStringLiteral("x.xsd"), QByteArray("nao e gzip").toBase64()},
           doc(4, resNFe(c1, 10)), doc(5, nfeGrande(c1)), doc(6, nfeGrande(c2)), doc(7, "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"/>")}}},
    };
}

// Fifty documents of every kind, for the reading's order under threads.
Pagina paginaCheia() {
    Pagina p;
    for (int i = 1; i <= 50; ++i) {
        const QString ch = chave(100 + i);
        switch (i % 5) {
        case 0: p.push_back(doc(i, resNFe(ch, i))); break;
        case 1: p.push_back(doc(i, nfeProc(ch))); break;
        case 2: p.push_back(doc(i, procEvento(ch, QStringLiteral("110111"), 1, QStringLiteral("Cancelamento")))); break;
        case 3: p.push_back({i, QStringLiteral("x.xsd"), QByteArray("nao e gzip").toBase64()}); break;
        default: p.push_back(doc(i, i == 4 ? nfeGrande(ch) : "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">")); break;
        }
    }
    return p;
}

} // namespace

TEST(DfeLeitura, APageReadOnThreadsKeepsItsOrderAndEveryReason) {
    const Pagina p = paginaCheia();
    for (int vez = 0; vez < 3; ++vez) {
        const std::vector<dfe::Lido> lidos = dfe::lePagina(p);
        ASSERT_EQ(lidos.size(), p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            SCOPED_TRACE(i);
            const dfe::Conteudo ct = dfe::descompacta(p[i].base64);
            const dfe::Documento d = ct.erro.isEmpty() ? dfe::interpreta(ct.xml) : dfe::Documento{};
            EXPECT_EQ(lidos[i].nsu, p[i].nsu);
            EXPECT_EQ(lidos[i].schema, p[i].schema);
            EXPECT_EQ(lidos[i].conteudo.erro, ct.erro);
            EXPECT_EQ(lidos[i].documento.erro, ct.erro.isEmpty() ? d.erro : ct.erro);
            EXPECT_EQ(lidos[i].documento.chave, d.chave);
            EXPECT_EQ(int(lidos[i].documento.tipo), int(d.tipo));
            // a large one is let go of and decompressed again where it is written
            if (ct.xml.size() > dfe::kTamanhoRetidoNaLeitura) {
                EXPECT_TRUE(lidos[i].conteudo.xml.isEmpty());
                ASSERT_NE(lidos[i].base64, nullptr);
                EXPECT_EQ(dfe::descompacta(*lidos[i].base64).xml, ct.xml);
            } else {
                EXPECT_EQ(lidos[i].conteudo.xml, ct.xml);
                EXPECT_EQ(lidos[i].base64, nullptr);
            }
        }
    }
    EXPECT_TRUE(dfe::lePagina({}).empty());
}

class DfeArmazem : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        path_ = testdb::freshHostDatabase(backend_, true);
        conn_ = testdb::connect(backend_, path_);
    }
    void TearDown() override {
        conn_.reset();
        if (!path_.isEmpty()) testdb::dropHostDatabase(backend_, path_);
    }
    void limpa() {
        for (const char* t : {"DFE_DOCUMENTO", "DFE_NFE", "DFE_EVENTO"}) conn_->execute(QStringLiteral("DELETE FROM NAVIR_FIS.") + QLatin1String(t), {});
    }
    // Every row the storing writes, as text.
    std::vector<std::string> retrato() {
        std::vector<std::string> out;
        for (const char* sql :
             {"SELECT NSU, SCHEMA_XML, TIPO, CHAVE, XML, ERRO, RECEBIDO_EM FROM NAVIR_FIS.DFE_DOCUMENTO ORDER BY NSU",
              "SELECT CHAVE, CNPJ_EMITENTE, NOME_EMITENTE, NUMERO, SERIE, DATA_EMISSAO, VALOR, SITUACAO, CANCELADA, NSU_RESUMO, NSU_COMPLETA "
              "FROM NAVIR_FIS.DFE_NFE ORDER BY CHAVE",
              "SELECT CHAVE, TIPO_EVENTO, SEQUENCIA, NSU, DESCRICAO, DATA_EVENTO, PROTOCOLO FROM NAVIR_FIS.DFE_EVENTO "
              "ORDER BY CHAVE, TIPO_EVENTO, SEQUENCIA"})
            for (const auto& l : dfe::linhas(*conn_, QString::fromLatin1(sql))) {
                std::string s = sql + 7 + std::string(":");
                for (const QVariant& v : l)
                    s += (v.isNull() ? std::string("NULL") : v.toString().left(200).toStdString()) + "|";
                out.push_back(s);
            }
        return out;
    }
    std::string backend_;
    QString path_;
    std::unique_ptr<data::Connection> conn_;
};

TEST_P(DfeArmazem, APageReadAheadStoresWhatEachDocumentStoredAlone) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        // each document with its own checks, as every statement did before the page's look-up
        limpa();
        int novos = 0, recusados = 0, repetidos = 0;
        for (const Pagina& p : caso.paginas) {
            conn_->startTransaction();
            dfe::Gravacao g(*conn_, 1, 1000);
            for (const dfe::DocZip& d : p) g.documento(d.nsu, d.schema, dfe::descompacta(d.base64));
            conn_->commit();
            novos += g.novos, recusados += g.recusados, repetidos += g.repetidos;
        }
        const std::vector<std::string> sozinhos = retrato();
        // read ahead, the keys looked up once a page
        limpa();
        int novos2 = 0, recusados2 = 0, repetidos2 = 0;
        for (const Pagina& p : caso.paginas) {
            const std::vector<dfe::Lido> lidos = dfe::lePagina(p);
            conn_->startTransaction();
            dfe::Gravacao g(*conn_, 1, 1000);
            g.conhece(lidos);
            for (const dfe::Lido& l : lidos) g.documento(l);
            conn_->commit();
            novos2 += g.novos, recusados2 += g.recusados, repetidos2 += g.repetidos;
        }
        EXPECT_EQ(retrato(), sozinhos);
        EXPECT_EQ(novos2, novos);
        EXPECT_EQ(recusados2, recusados);
        EXPECT_EQ(repetidos2, repetidos);
        EXPECT_GT(novos, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DfeArmazem, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
