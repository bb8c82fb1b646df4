/*
 * Shows the fiscal lock date of the current branch and lets the user move or clear it. FormShow
 * reads the stored date into lida_ and the field; BtnOKClick parses the field, refuses a bad or
 * future date, asks before reopening a period, and then passes both the old and the new date to
 * GravaTravaFiscal. lida_ ties the two together: it must hold the date the user last saw, because
 * the write succeeds only against that value. mrOk is set only when the date is unchanged or was
 * written.
 */
#include "fiscal_export/lock/tfrmtravafiscal.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/lock/travafiscal.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::fiscal_export::lock {

using core::DM;
using core::principal;

namespace {

QString dataTexto(const QDate& d)
{
    // An invalid date becomes empty text, so a branch without a lock shows a blank field with its
    // placeholder.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TFrmTravaFiscal::TFrmTravaFiscal(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmTravaFiscal"));
    setWindowTitle(QStringLiteral("Trava Fiscal"));
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    Label1 = core::CriaRotulo(corpo, "Label1", "Data Limite");
    v->addWidget(Label1);
    DBTravaFiscal = new QLineEdit(corpo);
    DBTravaFiscal->setObjectName(QStringLiteral("DBTravaFiscal"));
    DBTravaFiscal->setToolTip(QStringLiteral("Digite a data da trava fiscal"));
    DBTravaFiscal->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    DBTravaFiscal->setMaxLength(10);
    DBTravaFiscal->setMaximumWidth(100);
    v->addWidget(DBTravaFiscal);
    Label2 = core::CriaRotulo(
        corpo, "Label2",
        "Esta data deverá ser definida após ter gerado e enviado todos os arquivos fiscais,\r\n"
        "como Sintegra, Nota Fiscal Paulista, Exportação para Contabilidade etc.\r\n"
        "Ao definir esta data, todos os movimentos anteriores ou iguais a ela não poderão\r\n"
        "mais ser alterados ou cancelados. ");
    v->addWidget(Label2);
    // The cast relies on TFrmPerg having installed a QVBoxLayout; another layout type there would
    // make it undefined behaviour. Index 0 puts the body above what the base class already laid
    // out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    setFixedSize(560, 200);
}

void TFrmTravaFiscal::FormShow()
{
    lida_ = LeTravaFiscal(DM->connection(), principal().vFilial);
    DBTravaFiscal->setText(dataTexto(lida_));
    DBTravaFiscal->setFocus();
}

void TFrmTravaFiscal::BtnOKClick()
{
    const QString texto = DBTravaFiscal->text().trimmed();
    // Stays a null date when the field is empty or holds only spaces, which is how the user asks
    // for the lock to be removed.
    QDate nova;
    if (!texto.isEmpty() && !Bib::TentaConverteData(texto, &nova)) {
        ui::showMessage(QStringLiteral("Data inválida."));
        DBTravaFiscal->setFocus();
        return;
    }
    // The current date is obtained through the database connection. Today itself passes, since
    // only a later date is refused, and a cleared field skips the test.
    if (nova.isValid() && nova > core::TDataHoraServidor(DM->connection()).pegaData()) {
        ui::showMessage(QStringLiteral("A trava fiscal não pode ser posterior à data de hoje."));
        DBTravaFiscal->setFocus();
        return;
    }
    // Moving the date back (or clearing it) reopens declared movements: asked first,
    // No by default.
    if (lida_.isValid() && (!nova.isValid() || nova < lida_)
        && ui::ui().message(QStringLiteral("Confirmação"),
                            QStringLiteral("Reabrir o período fiscal? Movimentos até ") + dataTexto(lida_)
                                + QStringLiteral(" poderão ser alterados."),
                            ui::Icon::Question, ui::Yes | ui::No, ui::No)
               != ui::Yes)
        return;
    // Two null dates compare equal, so an empty field over an empty lock also ends here, with no
    // update and no audit entry.
    if (nova == lida_) {
        setModalResult(ui::mrOk);
        return;
    }
    const GravacaoTrava g = GravaTravaFiscal(DM->connection(), principal().vFilial, lida_, nova);
    if (!g.gravada) {
        ui::showMessage(QStringLiteral("A trava fiscal foi alterada por outro usuário (agora ")
                        + (g.atual.isValid() ? dataTexto(g.atual) : QStringLiteral("sem data"))
                        + QStringLiteral("). Confira e grave de novo."));
        // Taking the stored date as the new lida_ lets the next OK match the row; with the old
        // value kept, each retry would be refused again. The typed date is replaced, so the user
        // has to enter it anew.
        lida_ = g.atual;
        DBTravaFiscal->setText(dataTexto(lida_));
        return;
    }
    // The shared company record holds the new date for the checks of other screens.
    if (DM->Empr.active()) {
        // The locate follows the refresh so that the shared record stands on this branch's row
        // again after the reload.
        DM->Empr.refresh();
        DM->Empr.locate(QStringLiteral("FILIAL"), principal().vFilial);
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::fiscal_export::lock
