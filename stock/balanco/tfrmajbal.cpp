/*
 * Lets the user pick a place and a count sheet and runs the stock adjustment for them. The
 * constructor stacks the widgets in the base form's Corpo layout. BtnOKClick reads the radio
 * buttons, passes the call to AjusteBal through executa with a progress callback, and then reports
 * from the result: header numbers, the done label or a message, and products counted outside the
 * stock-take.
 */
#include "stock/balanco/tfrmajbal.h"
#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "stock/balanco/ajustebalanco.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nvx::stock {

namespace {

// Builds a box with two radio buttons and hands them out through ra and rb. Sharing one parent
// makes the pair exclusive, and the first starts checked, so the dialog opens with the shop and
// sheet 1 chosen.
QGroupBox* grupo(QWidget* pai, const char* nome, const char* titulo, const char* a, const char* b, QRadioButton*& ra,
                 QRadioButton*& rb)
{
    auto* g = new QGroupBox(QString::fromUtf8(titulo), pai);
    g->setObjectName(QString::fromLatin1(nome));
    auto* l = new QHBoxLayout(g);
    ra = new QRadioButton(QString::fromUtf8(a), g);
    rb = new QRadioButton(QString::fromUtf8(b), g);
    ra->setChecked(true);
    l->addWidget(ra);
    l->addWidget(rb);
    return g;
}

} // namespace

TFrmAjBal::TFrmAjBal(QWidget* parent) : TFrmRotinaEstoque(parent)
{
    setObjectName(QStringLiteral("FrmAjBal"));
    setWindowTitle(QStringLiteral("Balanço - Ajuste de Estoque"));
    QVBoxLayout* v = Corpo;
    v->addWidget(core::CriaRotulo(this, "LblFilial", "Ajuste do Estoque"));
    v->addWidget(core::CriaRotulo(this, "LblAviso",
                                  "IMPORTANTE:\n\n1. Só utilize esta rotina em casos extremos. Prefira sempre o ajuste\n"
                                  "manual, com descrição dos motivos.\n\n2. Antes de fazer o ajuste, tenha certeza que foi "
                                  "feito um\nRECÁLCULO GERAL, eliminando possíveis erros operacionais."));
    Local = grupo(this, "Local", "", "&Loja", "&Depósito", RbLoja, RbDeposito);
    Contagem = grupo(this, "Contagem", "Utilizar", "Contagem &1", "Contagem &2", RbContagem1, RbContagem2);
    v->addWidget(Local);
    v->addWidget(Contagem);
    LblUltPed = core::CriaRotulo(this, "LblUltPed", "UltPed");
    EdtPedido = new QLineEdit(this);
    EdtPedido->setObjectName(QStringLiteral("EdtPedido"));
    EdtPedido->setReadOnly(true);
    const bool suporte = core::TemDireitoSuporte();
    LblUltPed->setVisible(suporte);
    EdtPedido->setVisible(suporte);
    v->addWidget(LblUltPed);
    v->addWidget(EdtPedido);
}

void TFrmAjBal::BtnOKClick()
{
    const bool deposito = RbDeposito->isChecked();
    const int folha = RbContagem2->isChecked() ? 2 : 1;
    ResultadoBalanco r;
    // The work fills r by reference; r is read once executa has returned.
    executa([&](const std::function<void(int, int)>& progresso) {
        r = AjusteBal(core::DM->connection(), deposito, folha, progresso);
    });
    QStringList numeros;
    for (int n : r.npeds)
        numeros << QString::number(n);
    // Headers 8 and 9 show as "8, 9". A run that wrote none empties the field, so the numbers of
    // an earlier run don't stay. It is filled even when hidden from users without the support
    // right.
    EdtPedido->setText(numeros.join(QStringLiteral(", ")));
    if (r.npeds.isEmpty())
        ui::showMessage(deposito ? QStringLiteral("Não existem ajustes a serem efetuados no estoque do Depósito")
                                 : QStringLiteral("Não existem ajustes a serem efetuados no estoque da LOJA"));
    else
        LblOK->setVisible(true);
    // Separate from the outcome above: this list can follow either the message or the done label.
    if (!r.foraDoBalanco.isEmpty())
        ui::showMessage(QStringLiteral("Produtos contados fora do balanço:\r") + r.foraDoBalanco.join(QStringLiteral(", ")));
}

} // namespace nvx::stock
