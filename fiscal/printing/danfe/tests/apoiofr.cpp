#include "fiscal/printing/danfe/tests/apoiofr.h"

#include "fiscal/printing/danfe/envnfedanfefr.h"
#include "platform/base/utf8.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"

#include <QDir>

namespace nvx::danfe::teste {

using nvx::testing::saidaPrograma;

const QString DefinicaoDanfe = QStringLiteral(NVX_PASTA_PROGRAMA "/report/DANFeRetrato.fr3");
const QString DefinicaoEventos = QStringLiteral(NVX_PASTA_PROGRAMA "/report/EVENTOS.fr3");
const QString SistemaTeste = u8("nvx - Gestão de Livrarias");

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
    danfe.SetPathPDF(dir.path());
    nvnfe.SetDANFE(&danfe);
}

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
    const QString png = QDir(pasta).filePath(QStringLiteral("pagina"));
    saidaPrograma(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                               pdf, png});
    return saidaPrograma(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + QStringLiteral(".png")}).trimmed();
}

} // namespace nvx::danfe::teste
