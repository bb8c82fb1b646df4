/*
 * Asks for the state and the place from which exported goods are shipped. The constructor lists
 * the states of qryUF and preselects the one in AxLkp, and a change of the state text refreshes
 * the name beside it. OK copies the trimmed values to UFEmb and LocEmb when both are filled;
 * otherwise it shows a message and the dialog stays open.
 */
#include "sales/tfrmnfexp.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "sales/camposdialogo.h"
#include "platform/db/connection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace nvx::sales {

using core::DM;

TFrmNFExp::TFrmNFExp(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmNFExp"));
    setWindowTitle(QStringLiteral("Nota fiscal de Exportação - Local do Embarque"));
    QFormLayout* form = FormularioDialogo(*this);
    // Closed first so that open() runs the query again even when another screen left it open.
    DM->qryUF.close();
    DM->qryUF.open();
    DBUF = new QComboBox(this);
    DBUF->setObjectName(QStringLiteral("DBUF"));
    DBUF->setEditable(true);
    for (DM->qryUF.first(); !DM->qryUF.eof(); DM->qryUF.next())
        DBUF->addItem(DM->qryUF[QStringLiteral("CODIGO")].asString());
    LblEstado = core::CriaRotulo(this, "LblEstado");
    auto* h = new QHBoxLayout;
    h->addWidget(DBUF);
    h->addWidget(LblEstado, 1);
    form->addRow(QStringLiteral("Estado:"), h);
    EdtLocal = LinhaDialogo(this, "EdtLocal", 60);
    core::Maiusculas(EdtLocal);
    form->addRow(QStringLiteral("Local:"), EdtLocal);
    if (!DM->AxLkp.active())
        DM->AxLkp.open();
    if (!DM->AxLkp.isEmpty())
        DBUF->setCurrentText(DM->AxLkp[QStringLiteral("UF")].asString());
    // Called by hand, because the signal is connected only after the initial text is set.
    mostraEstado();
    connect(DBUF, &QComboBox::currentTextChanged, this, [this] { mostraEstado(); });
}

void TFrmNFExp::mostraEstado()
{
    const QString uf = DBUF->currentText().trimmed();
    // Only a two-character code is looked up, so a half-typed state clears the name.
    LblEstado->setText(uf.size() == 2
                           ? DM->connection().scalar(QStringLiteral("select nome from tabicms where codigo=?"), {uf}).toString()
                           : QString());
}

void TFrmNFExp::BtnOKClick()
{
    const QString uf = DBUF->currentText().trimmed();
    const QString local = EdtLocal->text().trimmed().toUpper();
    if (uf.isEmpty() || local.isEmpty()) {
        ui::showMessage(QStringLiteral("Os 2 campos devem ser preenchidos para continuar"));
        return;
    }
    UFEmb = uf;
    LocEmb = local;
    setModalResult(ui::mrOk);
}

} // namespace nvx::sales
