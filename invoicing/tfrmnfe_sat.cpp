// The SAT hand-off: the sale waits for the coupon program through its invoice row
// (5 waiting, 8 issued, 9 refused, 0 handled), the coupon's receipt is printed from
// the file the coupon program left, and the coupon files are found by their names.
#include "invoicing/tfrmnfe.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/printing/sat/sequenciassat.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>

namespace nvx::invoicing {

namespace {

const QString kAtencaoSAT = QStringLiteral("Atenção!");

// The hand-off columns of the order's invoice row; `existe` false when it has none.
struct LinhaSAT {
    bool existe = false;
    int status = 0;
    QString retorno, chave;
    QDate emissao;
};

LinhaSAT LeLinhaSAT(int nped)
{
    LinhaSAT l;
    QSqlQuery& q = core::DM->connection().select(
        QStringLiteral("select statusnf, retorno_sefaz, xml, dtemissao from nfiscal where nped=?"), {nped});
    if (q.next()) {
        l.existe = true;
        l.status = q.value(0).toInt();
        l.retorno = q.value(1).toString().trimmed();
        l.chave = q.value(2).toString().trimmed();
        l.emissao = q.value(3).toDate();
    }
    // No read left open: the guarded update that may follow waits for the coupon
    // program's write instead of failing on a stale snapshot.
    q.finish();
    return l;
}

QString PastaVendasSAT(const QDate& mes)
{
    const QString dirnfe = core::DM->Empr[QStringLiteral("DIRNFE")].asString().trimmed();
    return QDir::fromNativeSeparators(dirnfe) + QStringLiteral("/SAT") + core::principal().vSerieSAT
           + QStringLiteral("/VENDAS/") + mes.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/');
}

} // namespace

QString TFrmNFE::ArquivoCupomSAT(const QString& chave, const QDate& registro, const QString& prefixo)
{
    const QString nome = prefixo + chave + QStringLiteral(".xml");
    const QString atual = PastaVendasSAT(core::agoraServidor().date()) + nome;
    if (QFileInfo(atual).isFile() || !registro.isValid())
        return atual;
    // A sale recorded before the month turned: the coupon may carry the record's month.
    const QString doRegistro = PastaVendasSAT(registro) + nome;
    return QFileInfo(doRegistro).isFile() ? doRegistro : atual;
}

bool TFrmNFE::ImprimirSAT(const QString& XML, const QString& Operacao, const QString& XMLCanc)
{
    ImpressaoNFe& im = *impressao_;
    const QString dll = core::principal().Dirdados + QStringLiteral("SAT.dll");
    im.NvSAT.SetNomeDLL(dll);
    if (!AtivarImpressora(QStringLiteral("CE"), QStringLiteral("SAT")) || !im.Extrato)
        return false;
    try {
        if (Operacao == QLatin1String("Canc"))
            sat::ImprimirExtratoCancelamentoSAT(im.NvSAT, *im.Extrato, dll, XML, XMLCanc);
        else
            sat::ImprimirExtratoVendaSAT(im.NvSAT, *im.Extrato, dll, XML);
    } catch (const nfe::EConvertError&) {
        // A file that cannot be read is the caller's to report.
        throw;
    } catch (const std::exception& e) {
        RegistraFalha(QStringLiteral("Extrato do SAT não impresso (") + XML + QStringLiteral("): ")
                      + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TFrmNFE::EmitirSAT(const QString& vNPed)
{
    const int nped = vNPed.toInt();
    db::Connection& c = core::DM->connection();
    LinhaSAT linha = LeLinhaSAT(nped);
    // 1.-2. The row is read once a second from a timer; the window paints in between
    // and the user's input waits.
    if (linha.status == 5) {
        core::JanelaStatus janela(this);
        janela->Status(u8("Aguardando emissão/impressão..."), u8("SAT - Cupom Fiscal Eletrônico"));
        janela->Mostra();
        QDeadlineTimer prazo(Tempos().EsperaSAT);
        QEventLoop espera;
        QTimer relogio;
        int passo = 0;
        const auto mostraPasso = [&] {
            ++passo;
            janela->Status(u8("Aguardando emissão/impressão... ") + QString::number(passo));
        };
        QObject::connect(&relogio, &QTimer::timeout, &espera, [&] {
            try {
                linha = LeLinhaSAT(nped);
            } catch (const std::exception& e) {
                // A read that fails is waited over as one more second without answer.
                RegistraFalha(QStringLiteral("Leitura do cupom SAT do pedido ") + vNPed + QStringLiteral(": ")
                              + QString::fromUtf8(e.what()));
            }
            if (linha.status != 5 || prazo.hasExpired()) {
                espera.quit();
                return;
            }
            mostraPasso();
        });
        mostraPasso();
        relogio.start(1000);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
        relogio.stop();
        // 3.
        janela->hide();
    }
    // 6. Still waiting: the row moves to 9 only while it is still 5, so a coupon the
    // program issued meanwhile is never handed over again.
    if (linha.status == 5) {
        const QString comunicacao = u8("Erro de comunicação. Verificar se NVSAT está aberto, se o equipamento SAT "
                                       "está ligado e se os cabos estão conectados.");
        const int movidas = c.exec(
            QStringLiteral("update nfiscal set statusnf=9, retorno_sefaz=? where nped=? and statusnf=5"), {comunicacao, nped});
        if (movidas > 0) {
            ui::ui().message(kAtencaoSAT,
                             u8("Status 5 - Ocorreu um problema de comunicação com o SAT.\rVerifique se o NVSAT está "
                                "aberto, se o equipamento está ligado,\rse os cabos estão conectados e tente novamente "
                                "em Notas Fiscais Não Autorizadas.")
                                 + u8("\rO cupom ainda pode ser emitido pelo NVSAT: consulte-o antes de emitir "
                                      "novamente."),
                             ui::Icon::Warning);
            return false;
        }
        linha = LeLinhaSAT(nped);
    }
    // 4. The receipt; the row is handled whether or not it printed.
    if (linha.status == 8) {
        const QString arquivo = ArquivoCupomSAT(linha.chave, linha.emissao);
        bool impresso = false;
        try {
            impresso = ImprimirSAT(arquivo, QStringLiteral("Venda"));
        } catch (const std::exception& e) {
            RegistraFalha(QString::fromUtf8(e.what()));
        }
        if (!impresso)
            ui::ui().message(u8("Impressão de SAT"),
                             u8("Ocorreu um erro na Impressão do Cupom\rEntre em Consulta > NF/Pedido e imprima "
                                "posteriormente")
                                 + QStringLiteral("\r") + arquivo,
                             ui::Icon::Error);
        db::Transaction t(c);
        c.exec(QStringLiteral("update nfiscal set statusnf=0 where nped=? and statusnf=8"), {nped});
        c.exec(QStringLiteral("update ctr set atualizar='S' where nped=?"), {nped});
        t.commit();
        return true;
    }
    // 5.
    if (linha.status == 9) {
        ui::ui().message(kAtencaoSAT,
                         u8("Status 9 - O cupom foi recusado/invalidado pelo motivo:\r") + linha.retorno
                             + QStringLiteral("\r")
                             + u8("O pedido foi gravado e poderá ser impresso em Notas não Autorizadas."),
                         ui::Icon::Warning);
        return false;
    }
    // 7.
    return linha.existe && linha.status == 0;
}

} // namespace nvx::invoicing
