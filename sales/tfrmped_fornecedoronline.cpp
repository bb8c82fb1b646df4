// Supplier orders sent from "&Email" straight into the two on-line suppliers'
// systems: the order claimed for this workstation, the stock of every item asked
// first, a partial order confirmed, the order posted once and marked sent with the
// supplier's number (the claim given back when the supplier did not take it).
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "exchange/bancofornecedor.h"
#include "exchange/jsonordenado.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/pedidofornecedoronline.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QLabel>
#include <cmath>
#include <exception>

namespace nvx::sales {

namespace {

const QString kAtencaoFF = QStringLiteral("Atenção!");
const QString kJaIncluido = QStringLiteral("Este pedido já foi incluido no fornecedor");

void avisoFF(const QString& texto, ui::Icon icone = ui::Icon::Warning)
{
    ui::ui().message(kAtencaoFF, texto, icone);
}

QString semResposta()
{
    return u8("Não houve resposta do fornecedor: o pedido pode ter sido recebido. Verifique com o fornecedor antes de enviar "
              "de novo.");
}

QString linhaFaltaFF(db::DataSet& it, const QString& disp)
{
    return texto(it, "NBOOK") + QLatin1Char(' ') + texto(it, "TITULO") + QStringLiteral(" QtPed: ")
           + QString::number(it[QStringLiteral("QTDE")].asInteger()) + QStringLiteral(" Disp: ") + disp + QLatin1Char('\r');
}

bool confirmaFaltasFF(const QString& faltas)
{
    return faltas.isEmpty()
           || ui::ui().message(kAtencaoFF, u8("Produtos com estoque inferior ao pedido:\r") + faltas + u8("\rEnviar o pedido?"),
                               ui::Icon::Question, ui::Yes | ui::No)
                  == ui::Yes;
}

// The order claimed for this workstation's send (ReservaEnvioFF), given back on
// every way out unless the supplier took it.
class ReservaEnvioPedFF {
public:
    explicit ReservaEnvioPedFF(int nped) : nped_(nped), tem_(ReservaEnvioFF(DM->connection(), nped)) {}
    ~ReservaEnvioPedFF()
    {
        if (!tem_ || mantem_)
            return;
        try {
            DevolveEnvioFF(DM->connection(), nped_);
        } catch (const std::exception& e) {
            // Told on a normal way out; while another failure is on its way up, that one is.
            if (std::uncaught_exceptions() == 0)
                avisoFF(u8("Não foi possível liberar o pedido para um novo envio: ") + QString::fromUtf8(e.what()), ui::Icon::Error);
        }
    }
    ReservaEnvioPedFF(const ReservaEnvioPedFF&) = delete;
    ReservaEnvioPedFF& operator=(const ReservaEnvioPedFF&) = delete;
    bool tem() const { return tem_; }
    // The supplier took the order: the claim stays until the number is recorded,
    // and stays even when recording fails, so that no workstation sends it again.
    void mantem() { mantem_ = true; }

private:
    int nped_;
    bool tem_;
    bool mantem_ = false;
};

// The order marked with the supplier's number, and the message of the outcome.
void marcaEnviadoFF(int nped, qint64 numero, const QString& fornecedor)
{
    bool marcou = false;
    try {
        marcou = MarcaPedidoEnviadoFF(DM->connection(), nped, numero);
    } catch (const std::exception& e) {
        avisoFF(MensagemMarcaFalhouFF(fornecedor, numero, QString::fromUtf8(e.what())), ui::Icon::Error);
        return;
    }
    if (!marcou) {
        avisoFF(kJaIncluido);
        return;
    }
    ui::ui().message(kAtencaoFF, QStringLiteral("Pedido enviado para a ") + fornecedor + QStringLiteral(" com sucesso"),
                     ui::Icon::Information);
}

// An order found at the supplier from an earlier send: ours marked with its number.
void marcaJaIncluidoFF(ReservaEnvioPedFF& reserva, int nped, qint64 numero, const QString& fornecedor)
{
    reserva.mantem();
    try {
        MarcaPedidoEnviadoFF(DM->connection(), nped, numero);
    } catch (const std::exception& e) {
        avisoFF(MensagemMarcaFalhouFF(fornecedor, numero, QString::fromUtf8(e.what())), ui::Icon::Error);
        return;
    }
    avisoFF(kJaIncluido);
}

void resultadoEnvioFF(ReservaEnvioPedFF& reserva, int nped, qint64 numero, const QString& fornecedor)
{
    if (numero > 0) {
        reserva.mantem();
        marcaEnviadoFF(nped, numero, fornecedor);
    } else if (numero < 0) {
        avisoFF(semResposta(), ui::Icon::Error);
    } else {
        avisoFF(QStringLiteral("Ocorreu um erro ao enviar o pedido. Tente novamente"), ui::Icon::Error);
    }
}

} // namespace

void TFrmPed::EnviaPedidoCatavento()
{
    const QString catavento = QStringLiteral("Catavento");
    exchange::TFrmSincAPI& api = *exchange::FrmSincAPI;
    const int nped = LblNPed->text().trimmed().toInt();
    // 1. Claimed for this workstation, or already sent or being sent by another.
    ReservaEnvioPedFF reserva(nped);
    if (!reserva.tem()) {
        avisoFF(kJaIncluido);
        return;
    }
    // 2.
    if (!api.AtivarBDExt(catavento)) {
        avisoFF(u8("Não foi possível consultar a base da Catavento"), ui::Icon::Error);
        return;
    }
    core::Ampulheta ampulheta;
    const bool bd = api.TpSinc == QLatin1String("BD");
    const QString codigoFF = texto(DM->FFExt, "CODIGO");
    exchange::PedidoBD pedidoBD{nped, Memo1->toPlainText(), DM->FFExt[QStringLiteral("COD_TRANSP")].asInteger(),
                                texto(DM->FFExt, "COD_CLIENTE"), {}};
    qint64 totalCentavos = 0;
    db::DataSet& it = DM->AuxPed;
    // 3. One request for the stock of every item.
    if (!bd) {
        QStringList codigos;
        for (it.first(); !it.eof(); it.next())
            codigos << QString::fromUtf8(exchange::JsonOrdenado::textoJson(texto(it, "ISBN")));
        api.Checar_Estoque_API(catavento, codigos.join(QLatin1Char(',')));
    }
    // 4.
    QList<ItemChecadoFF> itens;
    QString faltas;
    bool algumVolta = false, algumEnvia = false;
    for (it.first(); !it.eof(); it.next()) {
        ItemChecadoFF item;
        item.nreg = it[QStringLiteral("NREG")].asInteger();
        const int qtde = it[QStringLiteral("QTDE")].asInteger();
        const int disp = bd ? api.Pesq_Produto_BDExt(catavento, texto(it, "ISBN")) : api.Estoque_FFExt(codigoFF, texto(it, "NBOOK"));
        if (disp < 0) {
            faltas += linhaFaltaFF(it, u8("Não consultado"));
            continue;
        }
        if (disp < qtde) {
            faltas += linhaFaltaFF(it, QString::number(disp));
            item.volta = algumVolta = true;
            itens << item;
            continue;
        }
        const QString prod = api.CodProd_Catavento;
        item.envia = algumEnvia = true;
        if ((bd || api.DescCatavento(texto(it, "ISBN"))) && api.Pr_Catavento > 0) {
            item.prlista = Currency::fromDouble(api.Pr_Catavento);
            item.desconto = api.Desc_Catavento;
            item.prunit = Currency::fromDouble(api.Pr_Catavento * (1 - api.Desc_Catavento / 100));
        } else {
            // Without the supplier's price the order's own prices go.
            item.prlista = Currency::fromDouble(it[QStringLiteral("PRLISTA")].asFloat());
            item.prunit = Currency::fromDouble(it[QStringLiteral("PRUNIT")].asFloat());
            item.desconto = it[QStringLiteral("DESCONTO")].asFloat();
        }
        item.vlvenda = item.prlista;
        item.prodff = api.CodProd_Catavento.isEmpty() || api.CodProd_Catavento == QLatin1String("0") ? prod : api.CodProd_Catavento;
        itens << item;
        const qint64 lista = std::llround(item.prlista.toDouble() * 100), unit = std::llround(item.prunit.toDouble() * 100);
        pedidoBD.itens.append({item.prodff, qtde, lista, unit});
        totalCentavos += unit * qtde;
    }
    it.first();
    try {
        GravaChecagemFF(DM->connection(), nped, itens, !algumEnvia && algumVolta);
    } catch (const std::exception& e) {
        ampulheta.desliga();
        avisoFF(QString::fromUtf8(e.what()), ui::Icon::Error);
        return;
    }
    // 5.
    if (!algumEnvia) {
        ampulheta.desliga();
        avisoFF(u8("Itens sem estoque ou não checados. O pedido não foi enviado"));
        return;
    }
    // 6.
    if (!api.AtivarBDExt(catavento))
        return;
    ampulheta.desliga();
    if (!confirmaFaltasFF(faltas))
        return;
    // 7. Into the supplier's tables, unless an earlier send already put it there.
    if (bd) {
        core::Ampulheta envio;
        qint64 ja = 0, numero = 0;
        try {
            ja = exchange::PedidoNoFornecedorBD(*api.BDExt, nped);
            if (ja <= 0)
                numero = exchange::InserePedidoBD(*api.BDExt, pedidoBD, totalCentavos);
        } catch (const std::exception&) {
            numero = 0; // nothing of it stayed at the supplier
        }
        envio.desliga();
        if (ja > 0)
            marcaJaIncluidoFF(reserva, nped, ja, catavento);
        else
            resultadoEnvioFF(reserva, nped, numero, catavento);
        return;
    }
    // 8.
    core::Ampulheta envio;
    api.PedCompra_Catavento(nped);
    envio.desliga();
    resultadoEnvioFF(reserva, nped, api.vNPedFF, catavento);
}

void TFrmPed::EnviaPedidoInovacao()
{
    const QString inovacao = u8("Inovação");
    exchange::TFrmSincAPI& api = *exchange::FrmSincAPI;
    const int nped = LblNPed->text().trimmed().toInt();
    // 1. Claimed for this workstation, or already sent or being sent by another.
    ReservaEnvioPedFF reserva(nped);
    if (!reserva.tem()) {
        avisoFF(kJaIncluido);
        return;
    }
    core::Ampulheta ampulheta;
    if (!api.AtivarBDExt(inovacao))
        return;
    // 2.
    db::DataSet& it = DM->AuxPed;
    QString faltas;
    for (it.first(); !it.eof(); it.next()) {
        const int disp = api.Pesq_Produto_BDExt(inovacao, texto(it, "ISBN"));
        if (disp < it[QStringLiteral("QTDE")].asInteger())
            faltas += linhaFaltaFF(it, QString::number(disp));
    }
    // 3.
    ampulheta.desliga();
    if (!confirmaFaltasFF(faltas)) {
        it.first();
        return;
    }
    // 4.
    exchange::JsonOrdenado corpo;
    corpo.abreObjeto()
        .chave(QStringLiteral("CodCliente"), true).texto(api.Cod_Inovacao)
        .chave(QStringLiteral("PedidoCliente"), true).texto(QStringLiteral("NV") + QString::number(nped))
        .chave(QStringLiteral("itens"), true).abreLista();
    for (it.first(); !it.eof(); it.next())
        corpo.abreObjeto()
            .texto(QStringLiteral("isbn13"), exchange::TFrmSincAPI::Codigo13(texto(it, "ISBN")))
            .inteiro(QStringLiteral("qtd"), it[QStringLiteral("QTDE")].asInteger())
            .fechaObjeto();
    corpo.fechaLista().fechaObjeto();
    it.first();
    // 5.
    core::Ampulheta envio;
    const qint64 numero = api.PedidoInovacao(corpo.documento());
    envio.desliga();
    resultadoEnvioFF(reserva, nped, numero, inovacao);
}

} // namespace nvx::sales
