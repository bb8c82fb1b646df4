/*
 * Prepares the component under test and reads its output back for the tests to compare. The
 * fixture links the DANFE component to the fiscal one before each test, and stored events are
 * loaded only after they validate against the schema. Printed PDFs are read through the
 * command-line tools pdftotext, pdftoppm and zbarimg, which must be installed where the tests run.
 */
#include "fiscal/printing/danfe/tests/apoiofr.h"

#include "fiscal/nfe_model/validadorxsd.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/printing/danfe/envnfedanfefr.h"
#include "platform/base/utf8.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace nvx::danfe::teste {

using nvx::testing::saidaPrograma;

// The folder macro is joined to the path by the preprocessor's literal concatenation, so it must
// expand to a string literal.
const QString DefinicaoDanfe = QStringLiteral(NVX_PASTA_PROGRAMA "/report/DANFeRetrato.fr3");
const QString DefinicaoEventos = QStringLiteral(NVX_PASTA_PROGRAMA "/report/EVENTOS.fr3");
const QString SistemaTeste = u8("nvx - Gestão de Livrarias");
const QString ChaveEventos = QStringLiteral("35240311222333000181550010000012341000012346");

::testing::AssertionResult LerEventoValidado(nfe::TEventoNFe& lista, const char* arquivo)
{
    const QString caminho = QDir(QStringLiteral(NVX_DANFE_DADOS)).filePath(QString::fromLatin1(arquivo));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "sem o arquivo " << arquivo;
    QStringList erros;
    // Validation comes before LerXML, so a file that breaks the schema leaves the list untouched
    // and the failure carries the schema errors.
    if (!nfe::ValidarXSD(f.readAll(), QStringLiteral(NVX_SCHEMAS "/procEventoNFe_v1.00.xsd"), &erros))
        return ::testing::AssertionFailure() << erros.join(QLatin1Char('\n')).toStdString();
    if (!lista.LerXML(caminho))
        return ::testing::AssertionFailure() << "evento não lido de " << arquivo;
    return ::testing::AssertionSuccess();
}

void ImpressaoFR::SetUpTestSuite()
{
    nvx::testing::ensureApplication();
}

void ImpressaoFR::SetUp()
{
    danfe.FastFile = DefinicaoDanfe;
    danfe.FastFileEvento = DefinicaoEventos;
    danfe.Sistema = SistemaTeste;
    danfe.MostraStatus = false;
    // The PDFs go to the fixture's QTemporaryDir, which is removed with its contents when the
    // test's fixture is destroyed.
    danfe.SetPathPDF(dir.path());
    nvnfe.SetDANFE(&danfe);
}

// Only ENvNFeDANFEFR is turned into text; another exception passes through and fails the calling
// test.
QString MensagemDoPasso(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const ENvNFeDANFEFR& e) {
        return e.mensagem();
    }
    return QStringLiteral("(nenhum erro)");
}

QString TextoDoPdf(const QString& pdf)
{
    return saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString CodigosDoPdf(const QString& pdf, const QString& pasta)
{
    // The name has no extension because pdftoppm adds ".png" itself, and with -singlefile it adds
    // no page number; zbarimg below relies on that exact name.
    const QString png = QDir(pasta).filePath(QStringLiteral("pagina"));
    saidaPrograma(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                               pdf, png});
    return saidaPrograma(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + QStringLiteral(".png")}).trimmed();
}

bool CondicoesDeUsoEmLinhas(const QString& texto)
{
    QStringList linhas;
    // The -layout output indents lines, so they are trimmed before their beginnings and ends are
    // compared.
    for (const QString& l : texto.split(QLatin1Char('\n')))
        linhas << l.trimmed();
    const auto comeca = [&](const char* inicio) {
        return std::any_of(linhas.begin(), linhas.end(),
                           [&](const QString& l) { return l.startsWith(QLatin1String(inicio)); });
    };
    return std::any_of(linhas.begin(), linhas.end(),
                       [](const QString& l) { return l.endsWith(QStringLiteral("relacionado com:")); })
           && comeca("I - as variaveis") && comeca("II - a correcao de dados") && comeca("III - a data de emissao");
}

} // namespace nvx::danfe::teste
