/*
 * Checks the rows of the item buffer AuxPed against the branch's stock, appends another order's
 * items to that buffer, lets the user pick a list, and tells whether a product is already tied in.
 * The functions share AuxPed and its cursor: copying for an exit loads the rows, places the cursor
 * on the first new one and hands over to the stock check, which works from there to the end.
 */
#include "sales/pedido/itenssemestoque.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"

namespace nvx::sales {

using core::DM;

// Starts at the current row, not the first, so the caller decides which rows are checked by where
// it leaves the cursor.
void ChecaItensSemEstoque()
{
    db::DataSet& itens = DM->AuxPed;
    db::Query est(&DM->connection());
    est.setSql(QStringLiteral("select disp, dp, reserva from estoque where nbook=:nbook and filial=:filial"));
    // When blocking applies the user gets no choice: the row is dropped after the message.
    // Otherwise the user may keep it, with No as the default.
    const bool bloqueia = Bib::FlagEmpresa("BLOQNDISP") && !UsuarioAdministrador();
    while (itens.active() && !itens.eof()) {
        est.close();
        est.setParam(QStringLiteral("nbook"), itens[QStringLiteral("NBOOK")].asString());
        est.setParam(QStringLiteral("filial"), core::principal().vFilial);
        est.open();
        const int qtde = itens[QStringLiteral("QTDE")].asInteger();
        // A product without a stock row keeps both at 0 and always reaches the message.
        int estoque = 0, reservas = 0;
        if (!est.isEmpty()) {
            estoque = est[QStringLiteral("disp")].asInteger() + est[QStringLiteral("dp")].asInteger();
            reservas = est[QStringLiteral("reserva")].asInteger();
            // With 3 available, 2 in deposit and 1 reserved, a quantity of 4 gives 0 and passes; 5
            // gives -1 and is reported.
            if (estoque - qtde - reservas >= 0) {
                itens.next();
                continue;
            }
        }
        const QString texto = itens[QStringLiteral("NBOOK")].asString() + QLatin1Char(' ')
                              + itens[QStringLiteral("TITULO")].asString() + QStringLiteral("\rEstoque: ")
                              + QString::number(estoque) + QStringLiteral(" - Reservas: ") + QString::number(reservas)
                              + QStringLiteral("  = Saldo: ") + QString::number(estoque - reservas)
                              + QStringLiteral("\rQuantidade a incluir: ") + QString::number(qtde) + QLatin1Char('\r');
        bool mantem = false;
        if (bloqueia)
            ui::ui().message(QStringLiteral("Atenção!"), texto + QStringLiteral("Não há saldo disponível para esta operação."),
                             ui::Icon::Error);
        else
            mantem = ui::ui().message(QStringLiteral("Atenção!"),
                                      texto + QStringLiteral("Não há estoque disponível para esta operação. Incluir?"),
                                      ui::Icon::Question, ui::Yes | ui::No, ui::No)
                     == ui::Yes;
        if (mantem) {
            itens.next();
            continue;
        }
        SubtraiItemAuxCtr();
        // Taken before the removal, which changes both numbers. The loop calls no next() after
        // removing, as the following row becomes current; after the last row there is none, so it
        // must stop.
        const bool ultimo = itens.recNo() == itens.recordCount();
        itens.remove();
        if (ultimo)
            break;
    }
}

void CopiaItensPedido(QWidget* parent, const QString& op, bool saida, const QString& comando)
{
    db::MemDataSet& itens = DM->AuxPed;
    // The chosen order as its item table and number.
    const QVariantMap pedido = core::escolheEmTela({QStringLiteral("TFrmCopiaPedido"), {}}, parent, comando);
    const int nped = pedido.value(QStringLiteral("NPED")).toInt();
    if (nped > 0) {
        // Highest NINT before the copy, found by sorting on it; stays 0 for an empty buffer, so
        // every loaded row counts as new.
        int ultimo = 0;
        if (itens.active() && !itens.isEmpty()) {
            itens.setIndexFieldNames(QStringLiteral("NINT"));
            itens.last();
            ultimo = itens[QStringLiteral("NINT")].asInteger();
        }
        CarregaAuxPed(op, QStringLiteral("I"), OrigemItens::Pedido(pedido.value(QStringLiteral("TABELA")).toString(), nped),
                      FinalidadeItens::Lista);
        if (saida) {
            // Relies on loaded rows being numbered above the old ones: with 7 as the last, the
            // check starts at the first row above 7.
            itens.first();
            while (!itens.eof() && itens[QStringLiteral("NINT")].asInteger() <= ultimo)
                itens.next();
            if (!itens.eof())
                ChecaItensSemEstoque();
        }
    }
    if (itens.active())
        itens.first();
}

// Answers 0 when the screen returns no NPED.
int EscolheListaEscolar(QWidget* parent, const QString& comando)
{
    core::PresetTela preset{QStringLiteral("TFrmLista"),
                            {{QString(), QStringLiteral("DefinirBotoes"), true},
                             {QStringLiteral("BtnIncluir"), QStringLiteral("Enabled"), false},
                             {QStringLiteral("BtnImpEscola"), QStringLiteral("Visible"), false}}};
    const QString instituicao =
        DM->Empr.active() ? DM->Empr[QStringLiteral("INSTITUICAO")].asString().trimmed() : QString();
    // The institution is preset only when the company row has one that is not blank.
    if (!instituicao.isEmpty())
        preset.ajustes.push_back({QStringLiteral("DBCF"), QStringLiteral("Text"), instituicao});
    return core::escolheEmTela(preset, parent, comando).value(QStringLiteral("NPED")).toInt();
}

bool ProdutoVinculadoNoPedido(const QString& nbook)
{
    db::DataSet& itens = DM->AuxPed;
    if (!itens.active() || itens.isEmpty())
        return false;
    bool repetido = false;
    // The scan moves the shared cursor, so the caller's row is kept here and restored before
    // returning.
    const int atual = itens.recNo();
    for (itens.first(); !itens.eof() && !repetido; itens.next())
        repetido = itens[QStringLiteral("NBOOK")].asString() == nbook && itens[QStringLiteral("NREGANT")].asInteger() > 0;
    itens.setRecNo(atual);
    return repetido;
}

} // namespace nvx::sales
