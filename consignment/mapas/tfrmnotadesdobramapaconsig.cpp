/*
 * Dialog for typing or correcting the details of one note. Mostra fills the fields from a
 * DadosNota and Nota builds a new one from them, so the caller's data changes only if the caller
 * applies the result after mrOk. The constructor ends by showing a blank note, which lets a caller
 * skip Mostra when entering a new one.
 */
#include "consignment/mapas/tfrmnotadesdobramapaconsig.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/sistema/tratadorexcecoes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace nvx::consignment {

namespace {

// The pattern must match the whole text and limits typing only; setText doesn't go through the
// validator. Both patterns used here end in *, so an empty field is acceptable. The validator
// belongs to the field and is deleted with it.
QLineEdit* campoNota(QWidget* pai, const char* nome, int tamanho, const char* padrao)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(padrao)), e));
    return e;
}

} // namespace

TfrmNotaDesdobraMapaConsig::TfrmNotaDesdobraMapaConsig(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("frmNotaDesdobraMapaConsig"));
    setWindowTitle(QStringLiteral("Detalhes da nota"));
    auto* g = new QGridLayout(this);
    const auto rotulo = [&](int linha, const char* texto) {
        g->addWidget(new QLabel(QString::fromUtf8(texto), this), linha, 0);
    };
    rotulo(0, "Tipo");
    cmbxTpNF = new QComboBox(this);
    cmbxTpNF->setObjectName(QStringLiteral("cmbxTpNF"));
    // The order matters: Mostra selects by position, 0 for NE and 1 for NF.
    cmbxTpNF->addItems({QStringLiteral("NE"), QStringLiteral("NF")});
    g->addWidget(cmbxTpNF, 0, 1);
    rotulo(1, "Chave NFe");
    edtChaveNFe = campoNota(this, "edtChaveNFe", 44, "\\d*");
    // Room for 46 zeros, two more than the 44 digits allowed, so the whole key shows without
    // scrolling.
    edtChaveNFe->setMinimumWidth(edtChaveNFe->fontMetrics().horizontalAdvance(QString(46, u'0')));
    g->addWidget(edtChaveNFe, 1, 1, 1, 3);
    // The number whole: an NF-e number has up to nine digits.
    rotulo(2, "Número NF");
    edtNumeroNF = campoNota(this, "edtNumeroNF", 9, "\\d*");
    g->addWidget(edtNumeroNF, 2, 1);
    rotulo(3, "Série");
    edtSerie = campoNota(this, "edtSerie", 3, "\\w*");
    g->addWidget(edtSerie, 3, 1);
    rotulo(4, "Dt Emissão");
    dtEmissao = new QDateEdit(this);
    dtEmissao->setObjectName(QStringLiteral("dtEmissao"));
    dtEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtEmissao->setCalendarPopup(true);
    g->addWidget(dtEmissao, 4, 1);
    auto* botoes = new QHBoxLayout;
    btnOK = core::CriaBotao(this, "btnOK", "&OK", 9);
    btnLimpar = core::CriaBotao(this, "btnLimpar", "&Limpar", 10);
    btnSair = core::CriaBotao(this, "btnSair", "&Sair", 2);
    botoes->addStretch();
    for (QPushButton* b : {btnOK, btnLimpar, btnSair})
        botoes->addWidget(b);
    g->addLayout(botoes, 5, 0, 1, 4);
    g->setColumnStretch(3, 1);
    core::LISTA_IMAGENS(this);
    Liga(btnOK, [this] { btnOKClick(); });
    Liga(btnLimpar, [this] { btnLimparClick(); });
    Liga(btnSair, [this] { setModalResult(ui::mrCancel); });
    // Has to come after the fields are created, since Mostra writes to each of them.
    Mostra(DadosNota());
}

void TfrmNotaDesdobraMapaConsig::Mostra(const DadosNota& nota)
{
    // A type other than NF, an empty one included, shows as NE, and Nota then returns NE for it.
    cmbxTpNF->setCurrentIndex(nota.TPNF == QLatin1String("NF") ? 1 : 0);
    edtChaveNFe->setText(nota.CHAVENFE);
    // Zero means no number and shows as blank; Nota reads blank back as 0, so the value survives
    // the round trip.
    edtNumeroNF->setText(nota.NF > 0 ? QString::number(nota.NF) : QString());
    edtSerie->setText(nota.SERIE);
    dtEmissao->setDate(nota.DTEMISSAO.isValid() ? nota.DTEMISSAO : Bib::DataHoraServidor().date());
}

DadosNota TfrmNotaDesdobraMapaConsig::Nota() const
{
    DadosNota n;
    n.TPNF = cmbxTpNF->currentText();
    n.CHAVENFE = edtChaveNFe->text().trimmed();
    // Leading zeros are dropped: 000123 becomes 123. Nine digits fit easily in the 64-bit result.
    n.NF = edtNumeroNF->text().trimmed().toLongLong();
    n.SERIE = edtSerie->text().trimmed();
    n.DTEMISSAO = dtEmissao->date();
    return n;
}

// Accepts the fields as they stand, blank ones included; checking the note is left to the caller.
void TfrmNotaDesdobraMapaConsig::btnOKClick()
{
    setModalResult(ui::mrOk);
}

// The type in cmbxTpNF is kept, and the date returns to the server's current day because a
// QDateEdit has no blank state.
void TfrmNotaDesdobraMapaConsig::btnLimparClick()
{
    edtChaveNFe->clear();
    edtNumeroNF->clear();
    edtSerie->clear();
    dtEmissao->setDate(Bib::DataHoraServidor().date());
}

} // namespace nvx::consignment
