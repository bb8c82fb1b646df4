/*
 * Edits bank accounts on the record page of the base form, adding a bank combo box to its fields.
 * The combo is tied to the table by hand: choosing a bank writes NUMBCO, and TabelaMudou brings
 * the combo, the name label and the enabled states back in line with the row. The montado_ flag
 * holds back both directions until the constructor has created the widgets.
 */
#include "receivables/tfrmconta.h"
#include "core/forms/componentes.h"
#include "core/forms/vinculocoluna.h"
#include "core/sistema/tdm.h"
#include "parties/fichaparte.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace nvx::receivables {

using nvx::core::DM;
using nvx::parties::CampoRotulado;
using nvx::parties::ComRotulo;

TFrmConta::TFrmConta(QWidget* parent) : TFrmManPageControl(&DM->Conta, parent)
{
    setObjectName(QStringLiteral("FrmConta"));
    setWindowTitle(QStringLiteral("Cadastro de Conta Corrente"));
    if (!DM->Bco.active())
        DM->Bco.open();
    if (!DM->Conta.active())
        DM->Conta.open();
    Modelo()->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NUMBCO"), QStringLiteral("NUMAGE"), QStringLiteral("NOME")},
                         {u8("Código"), QStringLiteral("Banco"), u8("Agência"), QStringLiteral("Titular")});

    QWidget* f = TbsFicha;
    DBCodigo = CampoRotulado(*this, f, "DBCodigo", "CODIGO", 16, 40, "Código", 100);
    // The bank list shows code and name; the row keeps the code.
    DBBanco = new QComboBox(f);
    DBBanco->setObjectName(QStringLiteral("DBBanco"));
    // Each item keeps the bare code as its data, which is what the handler below writes and what
    // TabelaMudou searches for.
    for (DM->Bco.first(); !DM->Bco.eof(); DM->Bco.next()) {
        const QString codigo = DM->Bco[QStringLiteral("CODIGO")].asString();
        DBBanco->addItem(codigo + QStringLiteral(" - ") + DM->Bco[QStringLiteral("NOME")].asString(), codigo);
    }
    ComRotulo(f, 16, 82, "Banco", DBBanco, 260);
    LblNomeBco = nvx::core::CriaRotulo(f, "LblNomeBco", "", QRect(284, 101, 260, 16));
    CampoRotulado(*this, f, "DBNumAge", "NUMAGE", 16, 124, "Agência", 60);
    CampoRotulado(*this, f, "DBNomeAge", "NOMEAGE", 84, 124, "Nome Agência", 150);
    CampoRotulado(*this, f, "DBNome", "NOME", 16, 166, "Titular", 360);
    connect(DBBanco, &QComboBox::currentIndexChanged, this, [this](int i) {
        // TabelaMudou moves the combo too while rows are browsed; the editing test keeps that from
        // writing to the row.
        if (!montado_ || i < 0 || !Tabela()->editing())
            return;
        (*Tabela())[QStringLiteral("NUMBCO")] = DBBanco->itemData(i);
        LblNomeBco->setText((*Tabela())[QStringLiteral("NOMEBCO")].asString());
    });
    montado_ = true;
    // Changes that arrived before montado_ was set were ignored here, so the widgets are brought
    // up to date once by hand.
    TabelaMudou(nvx::db::DataSetChange::StateChanged);
}

void TFrmConta::Incluir()
{
    TFrmManPageControl::Incluir();
    // A disabled field cannot take the focus, so it is enabled first.
    DBCodigo->setEnabled(true);
    DBCodigo->setFocus();
}

// The code can be typed only into a new row; leaving the record page (saving or
// cancelling) locks it again.
void TFrmConta::TabelaMudou(nvx::db::DataSetChange mudanca)
{
    TFrmManPageControl::TabelaMudou(mudanca);
    if (!montado_)
        return;
    nvx::db::DataSet& t = *Tabela();
    DBCodigo->setEnabled(t.state() == nvx::db::DataSetState::Insert);
    DBBanco->setEnabled(t.editing());
    const QVariant banco = nvx::core::ValorDaColuna(t, QStringLiteral("NUMBCO"));
    // With no value or an unknown code the index is -1 and the combo shows no bank.
    DBBanco->setCurrentIndex(banco.isValid() ? DBBanco->findData(banco.toString().trimmed()) : -1);
    LblNomeBco->setText(nvx::core::ValorDaColuna(t, QStringLiteral("NOMEBCO")).toString());
}

} // namespace nvx::receivables
