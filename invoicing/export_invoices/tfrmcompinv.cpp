/*
 * Moves a set of plain public values into widgets and back, leaving it to the caller to store
 * them. The constructor builds the widgets and loads the carrier list once, Mostra copies the
 * values in, and BtnOKClick copies them out after checking the quantity. The combo carries the
 * carrier code as item data, which is what Mostra, BtnTClick and BtnOKClick work with; the visible
 * text is for the user.
 */
#include "invoicing/export_invoices/tfrmcompinv.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/camposnumericos.h"
#include "shipping/tfrmtransp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace nvx::invoicing {

using core::DM;

TFrmCompInv::TFrmCompInv(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmCompInv"));
    setWindowTitle(u8("Complemento da Invoice"));
    auto* corpo = new QWidget(this);
    auto* f = new QFormLayout(corpo);
    auto* linha = new QHBoxLayout;
    DBTransp = new QComboBox(corpo);
    DBTransp->setObjectName(QStringLiteral("DBTransp"));
    BtnT = new QPushButton(QStringLiteral("&T"), corpo);
    BtnT->setObjectName(QStringLiteral("BtnT"));
    linha->addWidget(DBTransp, 1);
    linha->addWidget(BtnT);
    f->addRow(u8("Transportadora:"), linha);
    DBFrete = sales::CriaCampoNumero(corpo, "DBFrete");
    f->addRow(u8("Valor Frete:"), DBFrete);
    DBAcess = sales::CriaCampoNumero(corpo, "DBAcess");
    f->addRow(u8("Desp Acessórias:"), DBAcess);
    DBQtCompl = sales::CriaCampoNumero(corpo, "DBQtCompl");
    f->addRow(u8("Qtde:"), DBQtCompl);
    // The tuples hold the addresses of the member pointers, so one loop can create and assign the
    // three fields. Both weights are kept as text of up to 10 characters, not as numbers.
    for (auto [nome, titulo, campo] : {std::tuple{"DBEspecie", "Espécie:", &DBEspecie},
                                       std::tuple{"DBPeso", "Peso Bruto:", &DBPeso},
                                       std::tuple{"DBPesoLiq", "Peso Líquido:", &DBPesoLiq}}) {
        *campo = new QLineEdit(corpo);
        (*campo)->setObjectName(QString::fromLatin1(nome));
        (*campo)->setMaxLength(10);
        core::Maiusculas(*campo);
        f->addRow(u8(titulo), *campo);
    }
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnT, [this] { BtnTClick(); });
    // The empty entry must stay at index 0: it stands for no carrier, and Mostra falls back to it.
    DBTransp->addItem(QString(), QString());
    db::Query t(&DM->connection());
    t.setSql(QStringLiteral("select CODIGO, NOME from TRANSP order by NOME"));
    t.open();
    for (t.first(); !t.eof(); t.next())
        DBTransp->addItem(t.field(0).asString().trimmed() + QStringLiteral(" - ") + t.field(1).asString().trimmed(),
                          t.field(0).asString().trimmed());
}

void TFrmCompInv::Mostra()
{
    // findData returns -1 for a code that is not in the list, which selects the empty entry. The
    // list holds trimmed codes, so Transp has to come trimmed as well.
    const int i = DBTransp->findData(Transp);
    DBTransp->setCurrentIndex(i < 0 ? 0 : i);
    sales::MostraValor(DBFrete, Frete, 2);
    sales::MostraValor(DBAcess, Acess, 2);
    DBQtCompl->setText(QString::number(QtCompl));
    DBEspecie->setText(Especie);
    DBPeso->setText(Peso);
    DBPesoLiq->setText(PesoLiq);
}

void TFrmCompInv::BtnTClick()
{
    shipping::TFrmTransp f(this);
    f.DefinirBotoes(false);
    f.showModal();
    // The picker hands its choice over through the current row of DM->TRANSP, so code and name are
    // read here, before the filter is changed below.
    if (f.Selecionado) {
        const QString codigo = DM->TRANSP[QStringLiteral("CODIGO")].asString().trimmed();
        // The combo was filled when the window opened, so a carrier missing from it is appended at
        // the end, outside the name order. Looking it up first avoids a duplicate entry.
        if (DBTransp->findData(codigo) < 0)
            DBTransp->addItem(codigo + QStringLiteral(" - ") + DM->TRANSP[QStringLiteral("NOME")].asString().trimmed(),
                              codigo);
        DBTransp->setCurrentIndex(DBTransp->findData(codigo));
    }
    // Runs whether or not a carrier was picked, so the shared dataset is left unfiltered.
    DM->TRANSP.setFiltered(false);
}

void TFrmCompInv::BtnOKClick()
{
    const double q = sales::ValorCampo(DBQtCompl);
    // Zero packages are accepted, but -1 or 1.5 are not. The check precedes the assignments, so a
    // refused OK leaves the caller's values as they were.
    if (q < 0 || q != std::trunc(q)) {
        ui::warning(u8("Quantidade inválida"), u8("Atenção!"));
        DBQtCompl->setFocus();
        return;
    }
    Transp = DBTransp->currentData().toString();
    Frete = sales::ValorCampo(DBFrete);
    Acess = sales::ValorCampo(DBAcess);
    QtCompl = int(q);
    Especie = DBEspecie->text();
    Peso = DBPeso->text();
    PesoLiq = DBPesoLiq->text();
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
