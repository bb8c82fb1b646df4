/*
 * Dialog for entering a customer's financial movement by hand, as a receipt or a boleto. The
 * constructor builds the fields and wires the customer code, typed or picked from a search screen,
 * to the customer's name and open balance. On OK the fields are gathered into a
 * `MovimentacaoManual`, checked, completed with date, branch and cash register, and then recorded.
 * A refusal at any of these steps shows a warning and keeps what was typed; success empties the
 * entry fields for the next movement.
 */
#include "receivables/tfrmincfin.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "receivables/movimentacaomanual.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

// Dots are dropped as thousands separators before converting, so "1.234,56" becomes "1234,56" and
// "12.50" is read as 1250. Text that cannot be converted gives a default `Currency`, with no
// message from here.
Currency valorDigitado(const QString& texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    double v = 0;
    return Bib::TentaConverteFloat(t, &v) ? Currency::fromDouble(v) : Currency();
}

} // namespace

TFrmIncFin::TFrmIncFin(QWidget* parent) : core::TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmIncFin"));
    setWindowTitle(u8("Inclusão de Movimentação Financeira"));
    setFixedSize(560, 300);
    auto* g = new QGridLayout;
    const auto rotulo = [&](const char* texto, int linha) { g->addWidget(core::CriaRotulo(this, "", texto), linha, 0); };
    const auto edit = [&](const char* nome, int linha, int coluna = 1, int span = 1) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        g->addWidget(e, linha, coluna, 1, span);
        return e;
    };
    rotulo("Cliente", 0);
    EdtCF = edit("EdtCF", 0);
    EdtCF->setToolTip(u8("Digite o código do cliente"));
    BtnCF = core::CriaBotao(this, "BtnCF", "&C");
    BtnCF->setAutoDefault(false);
    g->addWidget(BtnCF, 0, 2);
    LblCF = core::CriaRotulo(this, "LblCF");
    g->addWidget(LblCF, 0, 3);
    rotulo("Tipo Docto", 1);
    TpDocto = new QComboBox(this);
    TpDocto->setObjectName(QStringLiteral("TpDocto"));
    // The first two characters of each item are the code that `BtnOKClick` stores in `fpg`, so a
    // new item must begin with its two-letter code.
    TpDocto->addItems({QStringLiteral("RR - Recibo R$"), u8("BR - Boleto Bancário")});
    // Starts with no type chosen; `BtnOKClick` turns that into an empty `fpg`.
    TpDocto->setCurrentIndex(-1);
    g->addWidget(TpDocto, 1, 1, 1, 3);
    rotulo("Num Docto:", 2);
    EdtNDocto = edit("EdtNDocto", 2);
    EdtNDocto->setMaxLength(16);
    rotulo("Data Pagto:", 3);
    EdtVencto = edit("EdtVencto", 3);
    rotulo("Valor:", 4);
    EdtValor = edit("EdtValor", 4);
    EdtValor->setText(QStringLiteral("0,00"));
    EdtValor->setAlignment(Qt::AlignRight);
    g->addWidget(core::CriaRotulo(this, "", u8("Descrição").toUtf8().constData()), 5, 0);
    EdtDescr = edit("EdtDescr", 5, 1, 3);
    EdtDescr->setMaxLength(50);
    core::Maiusculas(EdtDescr);
    LblSaldo = core::CriaRotulo(this, "LblSaldo");
    g->addWidget(LblSaldo, 6, 0, 1, 4);
    // Goes in at position 0, above what the base form already laid out. The cast is unchecked and
    // relies on the base using a vertical box layout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, g, 1);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnOK->setToolTip(u8("Inclui movimentação financeira"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtCFChange(); }); });
    Liga(BtnCF, [this] {
        const QVariantMap r = core::escolheEmTela(
            {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this, QStringLiteral("BtnCFClick"));
        if (r.isEmpty())
            return;
        // Without the blocker, `setText` would fire `textChanged` and run `EdtCFChange`, repeating
        // the lookup; name and balance are filled in below instead.
        const QSignalBlocker b(EdtCF);
        EdtCF->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
        AchaSaldo();
    });
    core::LISTA_IMAGENS(this);
}

void TFrmIncFin::FormShow()
{
    EdtVencto->setText(core::agoraServidor().date().toString(QStringLiteral("dd/MM/yyyy")));
    EdtCF->setFocus();
}

void TFrmIncFin::EdtCFChange()
{
    const QString codigo = EdtCF->text().trimmed();
    // The lookup waits for the sixth character, sparing a query on each earlier keystroke. It must
    // succeed before `DM->CF` is read for the name.
    if (codigo.size() > 5 && Bib::AbreCliforn(QStringLiteral("C"), codigo)) {
        LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
        AchaSaldo();
    }
}

void TFrmIncFin::AchaSaldo()
{
    const Currency saldo = SaldoCaixaCliente(DM->connection(), EdtCF->text().trimmed());
    // Tests the stored raw value, so a negative balance is shown too and only an exact zero clears
    // the label.
    if (saldo.raw() != 0)
        LblSaldo->setText(u8("Atenção! Saldo em aberto: ") + Bib::FormataNumero("###,##0.00", saldo.toDouble()));
    else
        LblSaldo->clear();
}

void TFrmIncFin::BtnOKClick()
{
    MovimentacaoManual m;
    m.cliforn = EdtCF->text().trimmed();
    m.fpg = TpDocto->currentIndex() < 0 ? QString() : TpDocto->currentText().left(2);
    m.ndocto = EdtNDocto->text().trimmed();
    m.descricao = EdtDescr->text().trimmed().toUpper();
    m.valor = valorDigitado(EdtValor->text());
    // Runs before the date is parsed, so `vencto` is not yet filled in at this point. An empty
    // text means accepted.
    const QString recusa = ChecaMovimentacaoManual(m);
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        return;
    }
    if (!Bib::TentaConverteData(EdtVencto->text(), &m.vencto)) {
        ui::warning(u8("Data inválida"));
        EdtVencto->setFocus();
        return;
    }
    m.filial = core::principal().vFilial;
    m.caixa = core::principal().vNCaixa;
    m.hoje = core::agoraServidor().date();
    try {
        GravaMovimentacaoManual(DM->connection(), m);
    } catch (const ErroMovimentacao& e) {
        // Only this error type is handled here; any other exception leaves the method before the
        // fields are cleared.
        ui::warning(e.mensagem());
        EdtCF->setFocus();
        return;
    }
    // Document type and payment date are kept for the next entry. Clearing `EdtCF` fires
    // `EdtCFChange`, which ignores the empty code.
    for (QLineEdit* e : {EdtCF, EdtNDocto, EdtDescr})
        e->clear();
    LblCF->clear();
    LblSaldo->clear();
    EdtValor->setText(QStringLiteral("0,00"));
    EdtCF->setFocus();
}

} // namespace nvx::receivables
