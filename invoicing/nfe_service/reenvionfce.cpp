/*
 * Sends again the invoices left at statusnf 2. Pendentes lists them and Envia handles one at a
 * time: it locks and rereads the row, loads its XML file, sends it through the shared EmissaoNFe
 * and records the outcome in the same transaction. A final answer takes the row out of the list;
 * anything else leaves it at 2 for a later attempt.
 */
#include "invoicing/nfe_service/reenvionfce.h"
#include "core/sistema/principal.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/nfe_service/emissaonfe.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace nvx::invoicing {

ReenvioNFCe::ReenvioNFCe(db::Connection& c, EmissaoNFe& emissao, QString pastaPrograma)
    : c_(c), emissao_(emissao), pastaPrograma_(std::move(pastaPrograma))
{
}

// The list is only a snapshot taken without locks, which is why Envia checks each row again before
// sending.
std::vector<ReenvioNFCe::Linha> ReenvioNFCe::Pendentes(const QString& tpnf)
{
    db::Query q(&c_);
    q.setSql(QStringLiteral("select nped, nf, tpnf, dtemissao, xml from nfiscal where tpnf=:tpnf and statusnf=2 "
                            "order by nf, nped"));
    q.setParam(QStringLiteral("tpnf"), tpnf);
    q.open();
    std::vector<Linha> linhas;
    for (q.first(); !q.eof(); q.next())
        linhas.push_back({q[QStringLiteral("NPED")].asInteger(), q[QStringLiteral("NF")].asInteger(),
                          q[QStringLiteral("TPNF")].asString().trimmed(), q[QStringLiteral("DTEMISSAO")].asDate(),
                          q[QStringLiteral("XML")].asString().trimmed()});
    return linhas;
}

// Answers whether the row was handled, not whether it was authorised: true also follows a refused
// send or an unreadable file, false means that the row was skipped.
bool ReenvioNFCe::Envia(const Linha& linha)
{
    // The transaction stays open during the call to the service, so on PostgreSQL the row lock
    // lasts until the outcome is written.
    db::Transaction t(c_);
    // Read again under the row's lock: a row another workstation is sending is
    // skipped, one it has finished is no longer at 2.
    const QString trava = c_.dialect().isPostgres() ? QStringLiteral(" for update skip locked") : QString();
    db::Query q(&c_);
    q.setSql(QStringLiteral("select nped, dtemissao, xml from nfiscal where nped=:nped and statusnf=2") + trava);
    q.setParam(QStringLiteral("nped"), linha.nped);
    q.open();
    if (q.isEmpty()) {
        t.commit();
        return false;
    }
    const QDate data = q[QStringLiteral("DTEMISSAO")].asDate();
    const QString xml = q[QStringLiteral("XML")].asString().trimmed();
    q.close();

    const QString dirnfe = EmpresaNFe::Le(c_, core::principal().vFilial).dirnfe;
    // Files lie in one folder per month of issue, so an invoice of March 2024 is sought under
    // "202403".
    const QString caminho = PastaNotasFiscais(dirnfe, pastaPrograma_) + QLatin1Char('/')
        + data.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/') + xml;
    nfe::TNotasFiscais& notas = emissao_.Documentos();
    // EnviaCarregado sends the first document of the list, so one left from an earlier send has to
    // go first.
    notas.Clear();
    int cStat = 0;
    bool carregou = false;
    try {
        carregou = notas.LoadFromFile(caminho);
    } catch (const std::exception&) {
    }
    if (carregou) {
        cStat = emissao_.EnviaCarregado(caminho, Lote ? Lote() : QString(), linha.tpnf == QLatin1String("NC"));
    } else {
        emissao_.MsgMotivo = QStringLiteral("Arquivo: ") + caminho;
        emissao_.MsgRetorno = QStringLiteral("Erro ao carregar o arquivo");
    }
    if (EmissaoNFe::Processada(cStat)) {
        c_.exec(QStringLiteral("update nfiscal set statusnf=0, dhemissao=? where nped=?"),
                {core::agoraServidor(), linha.nped});
    } else {
        // With a status code the detail text is enough; without one both texts are joined, since
        // the first names the failing step or file. The result is cut to 255 characters and
        // statusnf is not touched.
        const QString mensagem = cStat > 0 ? emissao_.MsgRetorno
                                           : QStringList{emissao_.MsgMotivo, emissao_.MsgRetorno}.join(QLatin1Char(' ')).trimmed();
        const QString retorno = QStringLiteral("Status: ") + QString::number(cStat) + QStringLiteral("\r\n") + mensagem;
        c_.exec(QStringLiteral("update nfiscal set retorno_sefaz=? where nped=?"), {retorno.left(255), linha.nped});
    }
    t.commit();
    return true;
}

} // namespace nvx::invoicing
