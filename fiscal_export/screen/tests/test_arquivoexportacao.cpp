/*
 * Checks that running an export layout replaces the target file only when its writer succeeds, and
 * checks the helpers that format record digits and validate the screen's fields. The file tests
 * register small writers under layout names, pick one through the state's `layout`, run
 * `CriaArqCtbl` and read the target back from disk. They start from a file with known content, so
 * an untouched file can be told from a rewritten one. The digit and field tests are plain
 * functions of their input and need neither database nor file.
 */
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/screen/verificacampos.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using nvx::u8;
using namespace nvx::fiscal_export;

namespace {

// A file that cannot be opened gives a marker instead of an empty array, so a missing file never
// compares equal to an empty one. It is opened without text translation, so the line ends are
// compared as they lie on disk.
QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class ArquivoExportacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        arquivo_ = pasta_.filePath("SAIDA.TXT");
        QFile f(arquivo_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The local `QFile` closes at the end of `SetUp`, which flushes this text before a test
        // runs the export over it.
        f.write("ANTERIOR\r\n");
    }

    // A writer that writes one record and then ends as `fim` says.
    static EscritorLayout escritor(int fim)
    {
        // 0 ends with true, 1 with false and 2 with an exception, each after the record is
        // written, so the failing runs also have output that must be discarded. `fim` is captured
        // by value because the registered writer is called after this function has returned.
        return [fim](EstadoExportacao& e, QTextStream& s) {
            s << "10" << e.vDataIni << "\r\n";
            e.informa("Registro 10", 1, 1, 1);
            if (fim == 2)
                throw std::runtime_error("falha no banco");
            return fim == 0;
        };
    }

    QTemporaryDir pasta_;
    QString arquivo_;
};

TEST_P(ArquivoExportacaoTest, OnlyAWriterThatEndsWellReplacesTheFile)
{
    EstadoExportacao e(conn());
    e.vDataIni = "20261101";
    int chamadas = 0;
    e.progresso = [&](const QString&, int, int, int) { ++chamadas; };

    // A writer that returns false stands for a stopped run: no exception, `gravado` false, and the
    // old content still in place.
    registraEscritor("TESTE PARA", escritor(1));
    e.layout = "TESTE PARA";
    EXPECT_FALSE(CriaArqCtbl(e, arquivo_).gravado);
    EXPECT_EQ(conteudo(arquivo_), "ANTERIOR\r\n");

    registraEscritor("TESTE FALHA", escritor(2));
    e.layout = "TESTE FALHA";
    // The writer's exception has to reach the caller unchanged; it is not turned into a
    // `ResultadoArquivo`.
    EXPECT_THROW(CriaArqCtbl(e, arquivo_), std::runtime_error);
    EXPECT_EQ(conteudo(arquivo_), "ANTERIOR\r\n");

    registraEscritor("TESTE OK", escritor(0));
    e.layout = "TESTE OK";
    // The blanks around the name must be trimmed, or the output would not land on `arquivo_`.
    EXPECT_TRUE(CriaArqCtbl(e, "  " + arquivo_ + " ").gravado);
    // The record is "10" followed by the start date 20261101 and CRLF. Nothing of the previous
    // text remains, so the file is replaced and not appended to.
    EXPECT_EQ(conteudo(arquivo_), "1020261101\r\n");
    // Each run reports its record and then puts the gauge back to 0.
    EXPECT_EQ(chamadas, 6);
    // No temporary file is left beside the final one.
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files), QStringList({"SAIDA.TXT"}));
}

TEST_P(ArquivoExportacaoTest, NoWriterOrNoFolderWritesNothingWithItsMessage)
{
    EstadoExportacao e(conn());
    e.layout = "LAYOUT SEM ESCRITOR";
    const ResultadoArquivo semEscritor = CriaArqCtbl(e, arquivo_);
    EXPECT_FALSE(semEscritor.gravado);
    EXPECT_EQ(semEscritor.mensagem, u8("A geração deste arquivo ainda não está disponível nesta versão."));
    EXPECT_EQ(conteudo(arquivo_), "ANTERIOR\r\n");

    // The layout now has a writer that succeeds, so the failures below can only come from the file
    // name: a folder that does not exist, and a name of blanks alone.
    registraEscritor("TESTE OK", escritor(0));
    e.layout = "TESTE OK";
    for (const QString& nome : {pasta_.filePath("NAO_EXISTE/SAIDA.TXT"), QString("   ")}) {
        const ResultadoArquivo r = CriaArqCtbl(e, nome);
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.mensagem, u8("Ocorreu um erro na criação do arquivo. Verifique."));
    }
}

TEST(DigitosDosRegistros, NumbersAndTextsBecomeTheRecordsDigits)
{
    // The value is scaled by its decimals and padded with zeros on the left: 1234.56 with 2
    // decimals is 123456, filled up to 13 digits.
    EXPECT_EQ(NumeroDigitos(1234.56, 13, 2), "0000000123456");
    EXPECT_EQ(NumeroDigitos(0, 4, 2), "0000");
    // With 3 decimals 7.5 becomes 7500, then 007500 in six positions.
    EXPECT_EQ(NumeroDigitos(7.5, 6, 3), "007500");
    // The sign is dropped, so -12.3 gives the same digits as 12.3: 1230, padded to 01230.
    EXPECT_EQ(NumeroDigitos(-12.3, 5, 2), "01230");
    // A number wider than the record is kept whole.
    EXPECT_EQ(NumeroDigitos(123456.78, 4, 2), "12345678");
    // `VALIDAR_DADOS` keeps letters and digits and drops punctuation and blanks, while
    // `LimpaNFiscal` keeps the digits alone, leading zeros included.
    EXPECT_EQ(VALIDAR_DADOS("12.345.678/0001-90 (SP), x"), "12345678000190SPx");
    EXPECT_EQ(LimpaNFiscal("NF 001.234-A"), "001234");
}

TEST(VerificarCampos, TheFirstMissingFieldWithItsMessageThenThePeriod)
{
    // These fields pass every check, so each case below fails only through what its `muda` spoils.
    const CamposExportacao completos{"ALTERDATA", QDate(2026, 11, 1), QDate(2026, 11, 30), "C:/X.TXT", true, "EMP1"};
    struct Caso {
        std::function<void(CamposExportacao&)> muda;
        CampoExportacao campo;
        const char* mensagem;
    };
    // Cases that spoil two fields fix the order of the checks: a blank layout is reported before a
    // missing start date, and the start before the end. The company code is required only while
    // its field is visible. A period of one day is accepted, but a start of 1 December against an
    // end of 30 November is reported on the start field.
    const Caso casos[] = {
        {[](CamposExportacao&) {}, CampoExportacao::Nenhum, ""},
        {[](CamposExportacao& c) { c.layout = " "; c.inicio = {}; }, CampoExportacao::Padrao,
         "Selecione o padrão do arquivo a ser gerado para continuar..."},
        {[](CamposExportacao& c) { c.inicio = {}; c.fim = {}; }, CampoExportacao::Inicio,
         "Selecione a data inicial para continuar"},
        {[](CamposExportacao& c) { c.fim = {}; }, CampoExportacao::Fim, "Selecione a data final para continuar"},
        {[](CamposExportacao& c) { c.nomeArquivo = "  "; }, CampoExportacao::NomeArquivo,
         "Digite um nome de arquivo para continuar"},
        {[](CamposExportacao& c) { c.codigoEmpresa = " "; }, CampoExportacao::CodigoEmpresa,
         "Digite o código da empresa"},
        {[](CamposExportacao& c) { c.codigoEmpresa.clear(); c.codigoEmpresaVisivel = false; }, CampoExportacao::Nenhum, ""},
        {[](CamposExportacao& c) { c.inicio = QDate(2026, 12, 1); }, CampoExportacao::Inicio,
         "A data inicial é posterior à final."},
        {[](CamposExportacao& c) { c.inicio = c.fim; }, CampoExportacao::Nenhum, ""},
    };
    for (const Caso& caso : casos) {
        // A fresh copy per case keeps one case's change from leaking into the next.
        CamposExportacao c = completos;
        caso.muda(c);
        const ProblemaCampo p = VERIFICAR_CAMPOS(c);
        EXPECT_EQ(p.campo, caso.campo) << caso.mensagem;
        EXPECT_EQ(p.mensagem, u8(caso.mensagem));
    }
}

} // namespace

// The `TEST_P` tests above get their parameters here; the plain `TEST` ones run without it.
NVX_INSTANTIATE_DB_TEST(ArquivoExportacaoTest);
