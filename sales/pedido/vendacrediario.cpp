/*
 * Checks a store-credit sale and records it from the order buffers. The three checks stand alone
 * and are not repeated by GravaVendaCrediario, so the caller runs them first. The recording takes
 * a snapshot of the buffers, settles the exam rows, draws the order number and hands the posting
 * to LancaOperacao; each failure it detects goes through one undo step that returns the message.
 */
#include "sales/pedido/vendacrediario.h"
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/memdataset.h"
#include "sales/pedido/examevendedor.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/retratopedido.h"

#include <QDateTime>

namespace nvx::sales {

namespace {

using core::DM;

QString digitos(db::DataSet& ds, const char* coluna)
{
    if (!ds.active() || ds.isEmpty())
        return {};
    const db::Field* f = ds.findField(QString::fromLatin1(coluna));
    return f ? Bib::SoNumeros(f->asString()) : QString();
}

} // namespace

DataDocumento ConfereDataDocumento(const QDate& documento, const QDate& hoje)
{
    if (documento > hoje)
        return DataDocumento::Futura;
    // Day 30 is still accepted: on 31 May, 1 May is valid and 30 April is too old. The document
    // date must be a real one, since daysTo gives 0 for a null date.
    if (documento.daysTo(hoje) > 30)
        return DataDocumento::MaisDe30Dias;
    return DataDocumento::Valida;
}

bool VendaParaSiMesmo()
{
    const QString cliente = digitos(DM->CF, "CGC");
    return !cliente.isEmpty() && cliente == digitos(DM->Empr, "CGC");
}

int PagamentosAcimaDoCredito(Currency credito)
{
    db::DataSet& pg = DM->AxPgto;
    if (!pg.active())
        return 0;
    int acima = 0;
    // Each row is measured alone against the credit: with 100.00 available, two rows of 80.00
    // count as none and one of 120.00 counts as one. A value equal to the credit passes.
    for (pg.first(); !pg.eof(); pg.next())
        if (pg[QStringLiteral("TIPO")].asString().trimmed() == QLatin1String("CL")
            && Currency::fromDouble(pg[QStringLiteral("VALOR")].asFloat()) > credito)
            ++acima;
    pg.first();
    return acima;
}

std::optional<QString> GravaVendaCrediario(const VendaCrediario& venda)
{
    core::ContextoOperacao& ctx = core::contexto();
    // Put back when the recording fails: the items linked, repriced and split for the
    // exam rows, the header, and the item filter as the screen had it.
    RetratoPedido retrato;
    // Read before the filter is switched on below, or the undo would put back the wrong setting.
    // After a successful sale the filter stays on.
    const bool filtrado = DM->AuxPed.filtered();
    const auto desfaz = [&](const QString& mensagem) {
        retrato.restaura();
        DM->AuxPed.setFiltered(filtrado);
        DM->AuxPed.first();
        ctx.vNPED = 0;
        return std::optional<QString>(mensagem);
    };
    DM->AuxPed.setFiltered(true);
    const QString vendedor = DM->AuxCtr[QStringLiteral("VENDEDOR")].asString().trimmed();
    if (!DM->Vendedor.active())
        DM->Vendedor.open();
    if (vendedor.isEmpty() || !DM->Vendedor.locate(QStringLiteral("CODIGO"), vendedor))
        return desfaz(QStringLiteral("Selecione um vendedor."));
    BaixaExameVendedor(QStringLiteral("Venda"));
    // The exam step has already changed the items by now, so a missing number must also leave
    // through desfaz.
    if (CriaCtr(QStringLiteral("N")) == 0)
        return desfaz(QStringLiteral("Erro ao gerar número do pedido!"));
    const QString consumidor = digitos(DM->AuxCtr, "CPFCNPJ");
    const QString cpfcnpj = consumidor.isEmpty() ? venda.cpfcnpjCliente : consumidor;
    // Copied after CriaCtr has set it, so the update below addresses the header just numbered.
    const int nped = ctx.vNPED;
    ArgumentosLancamento a;
    a.op = QStringLiteral("N");
    a.cfop = venda.cfop;
    a.natOp = venda.natOp;
    a.tabelaMov = QStringLiteral("movcli");
    a.numeroNFDepois = true;
    a.etapaSeguimento = venda.notaFiscal ? QStringLiteral("CABEÇALHO DO PEDIDO / Tabela de Nota Fiscal")
                                         : QStringLiteral("CABEÇALHO DO PEDIDO");
    // The lambda captures by reference, so venda, cpfcnpj and nped must stay alive until
    // LancaOperacao returns.
    a.seguimento = [&] {
        DM->connection().exec(QStringLiteral("update ctr set dt_docto=?, comissao=?, instituicao=?, cpfcnpj=? where nped=?"),
                              {QDateTime(venda.dataDocumento, QTime(0, 0)), venda.comissao, venda.instituicao,
                               cpfcnpj, nped});
        // Calling an empty std::function throws, hence the test; a sale without an invoice step
        // leaves it unset.
        if (venda.notaFiscal)
            venda.notaFiscal();
    };
    if (const std::optional<FalhaLancamento> falha = LancaOperacao(a))
        return desfaz(MensagemFalhaLancamento(*falha));
    return std::nullopt;
}

} // namespace nvx::sales
