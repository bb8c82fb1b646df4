/*
 * Builds a fixed-size window on the base dialog's layout and button panel to show a read-only text
 * under three captions. The value labels and the memo start empty and are public members, so
 * whoever opens the window fills them; nothing is loaded here. Copying takes the memo's text as it
 * stands at the click.
 */
#include "invoicing/not_authorised/tfrmvisxml.h"
#include "core/forms/componentes.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::invoicing {

TFrmVisXML::TFrmVisXML(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmVisXML"));
    setWindowTitle(QStringLiteral("Visualização de XM"));
    setFixedSize(720, 520);
    auto* topo = new QGridLayout;
    topo->addWidget(core::CriaRotulo(this, "Label1", "Nome:"), 0, 0);
    NomeNFe = core::CriaRotulo(this, "NomeNFe", "");
    topo->addWidget(NomeNFe, 0, 1, 1, 3);
    topo->addWidget(core::CriaRotulo(this, "Label2", "Nota:"), 1, 0);
    NumNFe = core::CriaRotulo(this, "NumNFe", "");
    topo->addWidget(NumNFe, 1, 1);
    topo->addWidget(core::CriaRotulo(this, "Label3", "Valor:"), 1, 2);
    ValorNFe = core::CriaRotulo(this, "ValorNFe", "");
    topo->addWidget(ValorNFe, 1, 3);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The cast needs the base dialog's layout to be a vertical box; the labels and the stretching
    // memo go in above its existing items.
    auto* corpo = static_cast<QVBoxLayout*>(layout());
    corpo->insertLayout(0, topo);
    corpo->insertWidget(1, Memo1, 1);
    btnCopiar = core::CriaBotao(Panel1, "btnCopiar", "Copiar", 0, "Copiar o XML");
    btnCopiar->setGeometry(216, 8, 82, 25);
    BtnCancelar->setVisible(false);
    Liga(btnCopiar, [this] { btnCopiarClick(); });
}

void TFrmVisXML::btnCopiarClick()
{
    QApplication::clipboard()->setText(Memo1->toPlainText());
}

void TFrmVisXML::BtnOKClick()
{
    setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
