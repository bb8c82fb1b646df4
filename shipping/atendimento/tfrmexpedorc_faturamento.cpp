#include "core/admin/direitos.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_logs.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "shipping/atendimento/atendimento.h"
#include "shipping/atendimento/tfrmexpedorc.h"

#include <QSqlQuery>
#include <QWidget>

namespace nvx::shipping::atendimento {

using core::DM;
using core::principal;

namespace {

// The refusal of an order that another routine serves; empty when it is invoiced here.
QString recusaFaturamento(const QString& fpg, const QString& cliforn)
{
    const QString f = fpg.trimmed();
    if (f == QLatin1String("EX"))
        return QStringLiteral("Utilize a rotina de Exame para este orçamento");
    if (f == QLatin1String("EV"))
        return QStringLiteral("Utilize a rotina de Envio para Congressos/Evento para este orçamento");
    if (f == QLatin1String("DO"))
        return QStringLiteral("Utilize a rotina de Doação para este orçamento");
    if (Bib::CodigoDeFilial(cliforn))
        return QStringLiteral("Utilize a rotina de Transferência de saída para atender este pedido");
    return QString();
}

// One queued item appended to the item buffer and added to `totais`.
void incluiItemFila(const ItemFila& k, sales::TotaisItensAuxCtr& totais)
{
    db::DataSet& b = DM->AuxPed;
    b.append();
    b[QStringLiteral("NBOOK")] = k.nbook;
    b[QStringLiteral("NREGANT")] = k.nreg;
    b[QStringLiteral("OPANT")] = QStringLiteral("O");
    b[QStringLiteral("TPPROD")] = k.tpprod;
    b[QStringLiteral("PRCUSTO")] = k.prcusto;
    b[QStringLiteral("DI")] = k.di;
    b[QStringLiteral("ISBN")] = k.isbn;
    b[QStringLiteral("QTDE")] = k.qtde;
    b[QStringLiteral("PRLISTA")] = k.prlista;
    b[QStringLiteral("PRUNIT")] = k.prunit;
    b[QStringLiteral("DESCONTO")] = k.desconto();
    b[QStringLiteral("VALOR")] = k.valor();
    b[QStringLiteral("ST")] = QStringLiteral("I");
    b[QStringLiteral("TITULO")] = k.titulo;
    b[QStringLiteral("SHORTN")] = k.shortn;
    b.post();
    totais.Soma();
}

} // namespace

bool TFrmExpedOrc::CarregaFaturamento(sales::TelaPedido& tela, int nped, const QString& cliforn, int tqtbaixa,
                                      const QList<ItemFila>& itens, int& nsite, QString& vendedor)
{
    db::Connection& c = DM->connection();
    const QString filial = principal().vFilial;
    tela.vDtEmissao = core::TDataHoraServidor(c).pegaData();
    tela.vCF = cliforn;
    if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTRPED, nped, sales::FinalidadeCarga::ExpedOrc) ||
        !tela.SelecionaCli(QStringLiteral("CHECAR")))
        return false;
    db::DataSet& cab = DM->AuxCtr;
    nsite = cab[QStringLiteral("NSITE")].asInteger();
    vendedor = cab[QStringLiteral("VENDEDOR")].asString().trimmed();
    tela.vNSite = nsite;
    DM->AuxPed.createDataSet();
    {
        // The grid is told once the whole order is in, and the header's totals change
        // once for it.
        struct Congela {
            db::DataSet& d;
            explicit Congela(db::DataSet& x) : d(x) { d.disableControls(); }
            ~Congela() { d.enableControls(); }
        } congela{DM->AuxPed};
        sales::TotaisItensAuxCtr totais;
        for (const ItemFila& k : itens)
            incluiItemFila(k, totais);
        totais.Grava();
    }

    // Freight and accessory expenses go on the first invoice of the order only.
    // The order's own freight and accessory expenses, as its header holds them.
    double frete = 0, acessorias = 0;
    {
        QSqlQuery& q = c.select(QStringLiteral("select vloutros, vlacess from ctrped where nped = ?"), {nped});
        if (q.next()) {
            frete = q.value(0).toDouble();
            acessorias = q.value(1).toDouble();
        }
        q.finish();
    }
    if (tqtbaixa == 0 && frete + acessorias > 0)
        sales::DefineFreteAuxCtr(frete, acessorias);

    if (cab[QStringLiteral("OP")].asString().trimmed() == QLatin1String("O") &&
        !cab[QStringLiteral("FPG")].asString().trimmed().isEmpty()) {
        const SinalPedido s =
            CalculaSinal(c, nped, nsite, cab[QStringLiteral("NDOCTO")].asString(), tqtbaixa,
                         Currency::fromDouble(frete));
        tela.vFPG = cab[QStringLiteral("FPG")].asString().trimmed();
        tela.vParc = cab[QStringLiteral("PARC")].asInteger();
        if (s.sinal > Currency())
            tela.vSinal = s.sinal;
        // The payment is locked only by what this invoice receives of the money paid.
        tela.ChecaAutorizado(s.sinal.toDouble(), cab[QStringLiteral("TOTALNF")].asFloat());
    }
    tela.vOBSNF = cab[QStringLiteral("OBS")].asString();
    // The sale and the queue's write-off are kept together: an order sold from
    // another list, or whose queue was rebuilt, refuses the save.
    tela.seguimentoFaturado = [filial, nped] { BaixaFilaPedido(DM->connection(), filial, nped); };
    tela.etapaSeguimentoFaturado = QStringLiteral("FILA DE ATENDIMENTO");
    tela.ConfiguraTela();
    DM->AuxPed.first();
    // Whether the sale was recorded is read from "&Gravar" afterwards, so it starts
    // enabled: the screen leaves it off for an order with nothing to charge, and a
    // screen closed unsaved was then taken as a sale.
    if (QWidget* gravar = tela.componente(QStringLiteral("BtnGravar")))
        gravar->setEnabled(true);
    return true;
}

void TFrmExpedOrc::BtnImpClick()
{
    faturaPedido();
}

void TFrmExpedOrc::faturaPedido()
{
    if (!core::UsuarioTemDireito(QStringLiteral("VCLI")) || !AtPed.active() || AtPed.isEmpty())
        return;
    const int nped = AtPed[QStringLiteral("NPED")].asInteger();
    const QString cliforn = AtPed[QStringLiteral("CLIFORN")].asString().trimmed();
    const int tqtbaixa = AtPed[QStringLiteral("TQTBAIXA")].asInteger();
    const QString recusa = recusaFaturamento(AtPed[QStringLiteral("FPG")].asString(), cliforn);
    if (!recusa.isEmpty()) {
        ui::showMessage(recusa);
        return;
    }
    db::Connection& c = DM->connection();
    const QString filial = principal().vFilial;
    // The queue as it is now: rebuilt elsewhere, or sold from another list, it refuses.
    QString erro;
    const QList<ItemFila> itens = ItensFilaPedido(c, filial, nped, &erro);
    if (itens.isEmpty()) {
        ui::showMessage(erro);
        return;
    }

    core::ContextoOperacao& ctx = core::contexto();
    ctx.vNPED = 0;
    ctx.vTipoCF = QStringLiteral("CL");
    ctx.Op = QStringLiteral("Venda");
    ctx.vES = QStringLiteral("S");
    bool gravado = false;
    int nsite = 0;
    QString vendedor, nf, serie, tpnf;
    {
        core::Ampulheta ampulheta;
        std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
        if (!tela) {
            ctx.vNPED = 0;
            return;
        }
        if (!CarregaFaturamento(*tela, nped, cliforn, tqtbaixa, itens, nsite, vendedor)) {
            ctx.vNPED = 0;
            return;
        }
        ampulheta.desliga();
        tela->executa();
        gravado = !tela->gravarHabilitado();
        nf = tela->vNF;
        serie = tela->vSerie;
        tpnf = tela->vTpNF;
    }
    DM->AuxPed.createDataSet();
    if (gravado) {
        if (nsite > 0) {
            const int status =
                c.scalar(QStringLiteral("select stsite from ctrped where nped = ?"), {nped}).toInt();
            Bib::GravaLogSite(status, nsite, nped, nf, serie, tpnf, vendedor);
        }
        if (AtPed.locate(QStringLiteral("NPED"), nped))
            AtPed.remove();
        AxAtPed.close();
    }
    ctx.vNPED = 0;
}

} // namespace nvx::shipping::atendimento
