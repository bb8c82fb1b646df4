// A workstation, in a process of its own, for the tests of two workstations moving
// one web-shop order at once:
//   posto_statussite sqlite|pg BASE ARQUIVO
// ARQUIVO holds "confirma NPED CODIGO" (the site-order screen's confirmation; prints
// "feito" or "recusado N" with the routine's answer), "banco NUMERO VALOR" (the bank
// return's confirmation of a boleto; prints "banco N" with its answer), "altera NPED
// LINHA NBOOK QTDE CODIGO" (the alteration screen exchanging the item on LINHA for
// QTDE of NBOOK, the difference charged under CODIGO) or "envio NPED RASTREIO DIAS"
// (the dispatch and delivery screen recording the code, when the field is open, and
// the delivery DIAS days from today, "-" for none). The screens print "feito", or
// "aviso" and the last message they showed.
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/testing/postoteste.h"
#include "exchange/webshop/statussite.h"
#include "exchange/webshop/tfrmaltitsite.h"
#include "exchange/webshop/tfrmaltsite.h"
#include "exchange/webshop/tfrmfinsite.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/pagamentosite.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>

using namespace nvx;
using namespace nvx::exchange::webshop;

namespace {

// What a screen's save told the clerk, if anything.
void imprimeResultado(const nvx::testing::ScriptedUi& ui, size_t antes)
{
    if (ui.messages().size() == antes)
        std::printf("feito\n");
    else
        std::printf("aviso %s\n", ui.messages().back().text.toUtf8().constData());
}

// The alteration screen opening order `nped`, exchanging the item on `linha` and saving.
int altera(const QStringList& p, nvx::testing::ScriptedUi& ui)
{
    nvx::core::principal().vNCaixa = QStringLiteral("03");
    TFrmAltSite f;
    f.show();
    if (!f.Tabela()->locate(QStringLiteral("NPED"), p.value(1).toInt()))
        return 4;
    f.GrdManutencaoDblClick();
    f.ItPed.setRecNo(p.value(2).toInt());
    ui.onModal([&](QDialog& d) {
        auto& a = dynamic_cast<TFrmAltItSite&>(d);
        a.NLIVRO->setText(p.value(3));
        a.BtnPesqClick();
        a.DBQtde->setText(p.value(4));
        a.CalcValor();
        a.BtnOK->click();
        return a.modalResult();
    });
    f.BtnTroca->click();
    f.DBAutoriza->setText(p.value(5));
    const size_t antes = ui.messages().size();
    f.BtnConfirmar->click();
    imprimeResultado(ui, antes);
    return 0;
}

// The dispatch and delivery screen opening order `nped` and saving what it was given.
int envia(const QStringList& p, nvx::testing::ScriptedUi& ui)
{
    TFrmFinSite f;
    f.show();
    if (!f.Tabela()->locate(QStringLiteral("NPED"), p.value(1).toInt()))
        return 4;
    f.GrdManutencaoDblClick();
    if (!f.DBRastreamento->isReadOnly())
        f.DBRastreamento->setText(p.value(2));
    if (p.value(3) != QLatin1String("-"))
        f.DBDtEntrega->setText(
            Bib::DataHoraServidor().date().addDays(p.value(3).toInt()).toString(QStringLiteral("dd/MM/yyyy")));
    const size_t antes = ui.messages().size();
    f.Confirmar();
    imprimeResultado(ui, antes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return nvx::testing::PostoTeste::executa(argc, argv, [](auto& posto, const QString&, const QStringList& linhas) {
        const QStringList p = linhas.value(0).split(QLatin1Char(' '));
        nvx::testing::ScopedUi ui;
        if (p.value(0) == QLatin1String("altera"))
            return altera(p, ui);
        if (p.value(0) == QLatin1String("envio"))
            return envia(p, ui);
        const QDate hoje(2026, 3, 4);
        if (p.value(0) == QLatin1String("banco")) {
            const Currency valor = Currency::fromDouble(p.value(2).toDouble());
            std::printf("banco %d\n", sales::ConfirmaPagamentoSite(p.value(1), hoje, hoje, valor, valor));
            return 0;
        }
        const ResultadoSite r = ConfirmaRecebimentoSite(posto.conexao(), p.value(1).toInt(), p.value(2), hoje);
        if (r == ResultadoSite::Feito)
            std::printf("feito\n");
        else
            std::printf("recusado %d\n", int(r));
        return 0;
    });
}
