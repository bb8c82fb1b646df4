/*
 * Builds a reversal NF-e from cancellation records already written and records it on them, as one
 * step of the transaction that reverses the orders. The party's registry row is opened first, then
 * the header and item buffers are loaded, the taxes checked and written back, a number reserved,
 * the XML built and the invoice tables updated. These stages pass data through the shared DM
 * buffers and the operation context, so their order matters. A failure leaves as an exception,
 * with the text or the step name kept in EmissaoEstorno for the caller.
 */
#include "invoicing/cancellation/emissaoestorno.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeronf.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/copiaimpostos.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/utilpedidos.h"

#include <stdexcept>

namespace nvx::invoicing {

using core::DM;

// The extern declaration in the header gives this constant external linkage; a namespace-level
// const would otherwise stay private to this unit.
const QString kNaturezaEstorno = QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal");

namespace {

struct FalhaEmissaoEstorno : std::runtime_error {
    explicit FalhaEmissaoEstorno(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// An empty text stands both for a blank column and for a party that was not found, so a missing
// registry row makes the party a non-contributor further down instead of raising an error.
QString campoParte(const char* c)
{
    db::DataSet& cf = DM->CF;
    return cf.active() && !cf.isEmpty() ? cf[QString::fromLatin1(c)].asString().trimmed() : QString();
}

} // namespace

void ReabreAuxPed()
{
    if (DM->AuxPed.active())
        DM->AuxPed.emptyDataSet();
    else
        DM->AuxPed.createDataSet();
    if (!DM->Tipo_Produto.active())
        DM->Tipo_Produto.open();
}

void ComplementoDoCabecalho(ArgumentosNFe& a)
{
    // Reads whatever row AuxCtr currently holds, so the header must have been loaded before this
    // is called.
    db::DataSet& h = DM->AuxCtr;
    const auto texto = [&h](const char* c) { return h[QString::fromLatin1(c)].asString().trimmed(); };
    a.Vendedor = texto("VENDEDOR");
    a.Transportadora = texto("TRANSP");
    a.FreteCta = texto("FRETECTA");
    a.Especie = texto("ESPECIE");
    a.Peso = texto("PESO");
    a.PLiq = texto("PLIQ");
    a.QtCompl = h[QStringLiteral("QTCOMPL")].asInteger();
    a.NSite = h[QStringLiteral("NSITE")].asInteger();
    a.Rastreamento = texto("RASTREAMENTO");
}

// The code is compared exactly, without trimming or change of case: "8" gives "6", while "k" gives
// the empty text.
QString CodigoEstorno(const QString& op)
{
    if (op == QLatin1String("8"))
        return QStringLiteral("6");
    if (op == QLatin1String("7") || op == QLatin1String("Q"))
        return QStringLiteral("5");
    if (op == QLatin1String("K") || op == QLatin1String("I"))
        return QStringLiteral("G");
    return QString();
}

void EmiteNFeEstornoNaTransacao(EmissaoEstorno& e, db::Connection& c, const std::vector<int>& registros)
{
    // The check for an empty list must precede front() below. The table name is checked because an
    // identifier cannot be bound as a parameter.
    if (registros.empty() || !db::isPlainIdentifier(e.nomeArq))
        throw FalhaEmissaoEstorno(e.mensagem = QStringLiteral("Nenhum registro de cancelamento gravado"));
    core::ContextoOperacao& ctx = core::contexto();
    // 1.
    e.nped = registros.front();
    ctx.vNPED = e.nped;
    const QString cliforn =
        c.scalar(QStringLiteral("select cliforn from ctr where nped=?"), {e.nped}).toString().trimmed();
    // 2 and 3.
    e.codigo = CodigoEstorno(e.opNota);
    // The reversal runs against the note: an outgoing "S" gives "E", and any other direction gives
    // "S".
    ctx.vES = e.esNota == QLatin1String("S") ? QStringLiteral("E") : QStringLiteral("S");
    // 4.
    Bib::AbreCliforn(e.tipoReg, cliforn);
    const QString fj = campoParte("FJ");
    const QString uf = campoParte("ESTADO");
    const QString inscr = campoParte("INSCR");
    // A company whose registration reads "Isento" is no contributor, since the comparison ignores
    // case; neither is a company with a blank registration.
    const bool contribuinte = fj == QLatin1String("J") && !inscr.isEmpty() && inscr.toUpper() != QLatin1String("ISENTO");
    const bool simples = DM->CF.active() && !DM->CF.isEmpty() && DM->CF[QStringLiteral("SIMPLES")].asBoolean();
    // 5.
    e.cfop = sales::DefineCFOP(e.codigo, fj, uf, QString(), QStringLiteral("Comercial"), contribuinte, false);
    // 6.
    if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTR, e.nped, sales::FinalidadeCarga::EstornaNFe))
        throw FalhaEmissaoEstorno(e.mensagem = QStringLiteral("Erro ao incluir o cabeçalho do pedido"));
    sales::GravaCampoAuxCtr(QStringLiteral("OP"), e.codigo, QStringLiteral("T"));
    sales::GravaCampoAuxCtr(QStringLiteral("cliforn"), cliforn, QStringLiteral("T"));
    // Emptied once, before the loop, so that the items of several cancellation records end up
    // together in one note.
    ReabreAuxPed();
    for (int registro : registros)
        sales::CarregaAuxPed(e.codigo, QStringLiteral("I"), sales::OrigemItens::Pedido(e.nomeArq, registro),
                             sales::FinalidadeItens::EstornaNFe, e.nomeArq);
    // 7 and 8.
    QString relatorio;
    if (!sales::ValidaImpostosItens(e.codigo, uf, QStringLiteral("NE"), e.serie, fj, QStringLiteral("Manual"),
                                    QStringLiteral("Comercial"), e.cfop, contribuinte, simples, false, &relatorio))
        throw FalhaEmissaoEstorno(e.mensagem = relatorio);
    sales::GravaImpostosItens(c, e.nomeArq);
    // 9. Inside the transaction: a rollback leaves the counter and the lock as before.
    const Bib::PostoNF posto = Bib::PostoAtual();
    const Bib::ReservaNF reserva = Bib::ReservaNumero(posto, QStringLiteral("NE"), e.serie);
    if (reserva.situacao != Bib::SituacaoReserva::Reservado)
        throw FalhaEmissaoEstorno(
            e.mensagem = reserva.situacao == Bib::SituacaoReserva::EmUso
                             ? QStringLiteral("Outro usuário está imprimindo. Aguarde.")
                             : QStringLiteral("Atenção: Série não cadastrada. Entre em contato com a Norvane."));
    // Set as soon as the number is taken and not reset here, so it stays true when a later step
    // fails.
    e.reservado = true;
    e.numero = QString::number(reserva.numero);
    sales::DefineNFAuxCtr(e.numero, QStringLiteral("NE"), e.serie, QString());
    if (DM->Empr.active() && DM->Empr[QStringLiteral("ORDEMPED")].asString().trimmed() == QLatin1String("E"))
        DM->AuxPed.setIndexFieldNames(QStringLiteral("TITULO"));
    // 10 and 11.
    const QDateTime agora = core::agoraServidor();
    ArgumentosNFe a;
    a.Op = e.codigo;
    a.NaturezaOperacao = kNaturezaEstorno;
    a.CFOP = e.cfop;
    a.ClienteFornecedor = cliforn;
    ComplementoDoCabecalho(a);
    a.ObsFisco = e.motivo;
    a.NF = reserva.numero;
    a.Serie = e.serie.toInt();
    a.Parcelas = 1;
    a.Nped = e.nped;
    a.DtEmissao = agora.date();
    a.DtSaida = agora.date();
    a.TPNF = QStringLiteral("NE");
    a.cChaveEstorno = e.chave.left(44);
    const QString xml = servicosNFeCancelamento().CriarXML(a);
    // The builder reports failure in its return value, as a text beginning with "Erro"; any other
    // text is kept as the XML result.
    if (xml.startsWith(QLatin1String("Erro")))
        throw FalhaEmissaoEstorno(e.mensagem = xml);
    e.arquivoXML = xml;
    // 12, the recording.
    e.etapaGravacao = QStringLiteral("Tabela de Nota Fiscal");
    sales::GravaNFiscal(e.codigo, e.cfop, kNaturezaEstorno, xml, QString(), uf, fj, e.motivo, e.chave.left(44), agora,
                        true, 9);
    e.etapaGravacao = QStringLiteral("Tabela de Controle de Nota Fiscal");
    Bib::LiberaImpressao(posto, QStringLiteral("NE"), e.serie);
    e.etapaGravacao = QStringLiteral("Tabela de Controle de Pedidos");
    // Every cancellation record gets the same number and series, so one note covers, say, three
    // cancelled orders.
    for (int registro : registros)
        c.exec(QStringLiteral("update ctr set nf=?, serie=?, tpnf='NE' where nped=?"), {reserva.numero, e.serie, registro});
    e.etapaGravacao.clear();
}

} // namespace nvx::invoicing
