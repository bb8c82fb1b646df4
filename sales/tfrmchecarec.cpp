/*
 * Builds a small fixed-size confirmation dialog: a row with three hidden figures and a text,
 * placed above what the base form already laid out. The constructor reveals one figure according
 * to the payment form code, and the modal result is the dialog's sole output.
 */
#include "sales/tfrmchecarec.h"
#include "core/forms/componentes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::sales {

namespace {

QLabel* figura(QWidget* pai, const char* nome, const char* texto)
{
    // The figure is a framed label with bold text four points larger than the default, and starts
    // hidden so that the constructor can reveal just one.
    QLabel* l = core::CriaRotulo(pai, nome, texto);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(64, 48);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    l->hide();
    return l;
}

} // namespace

TFrmChecaRec::TFrmChecaRec(const QString& fpg, QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmChecaRec"));
    setWindowTitle(QStringLiteral("Recebimento do Pedido"));
    setFixedSize(340, 130);
    BtnOK->setText(QStringLiteral("Confirmar"));
    BtnOK->setDefault(true);

    auto* corpo = new QWidget(this);
    auto* h = new QHBoxLayout(corpo);
    ImgReais = figura(corpo, "ImgReais", "R$");
    ImgCheque = figura(corpo, "ImgCheque", "CH");
    ImgCartao = figura(corpo, "ImgCartao", "CC");
    for (QLabel* img : {ImgReais, ImgCheque, ImgCartao})
        h->addWidget(img);
    // "Efetue o recebimento, confira os\r\nvalores e confirme para gravar."
    LblTexto = core::CriaRotulo(corpo, "LblTexto", "Efetue o recebimento, confira os\nvalores e confirme para gravar.");
    h->addWidget(LblTexto, 1);
    // The cast relies on the base form's layout being a QVBoxLayout; index 0 puts the row above
    // the buttons.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    // The codes are compared exactly, so an empty code also shows the card.
    if (fpg == QLatin1String("R$"))
        ImgReais->show();
    else if (fpg == QLatin1String("CH"))
        ImgCheque->show();
    else
        ImgCartao->show();
}

void TFrmChecaRec::BtnOKClick()
{
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::sales
