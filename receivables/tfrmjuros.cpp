/*
 * Works out the interest and fine of a late payment and lets the user adjust the figures in a
 * modal dialog. CalculaMultaJuros holds the arithmetic and touches no widget. The form keeps its
 * inputs as text: Prepara fills them, Calc parses them again at each recomputation and stores the
 * outcome in Juros, Multa and vlPgto as well as in the labels. Calc runs when the form is shown,
 * when a field is left, on a mouse press in a field and on OK. Invalido decides whether a text is
 * acceptable, and Confere adds the message and the focus.
 */
#include "receivables/tfrmjuros.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace nvx::receivables {

MultaJuros CalculaMultaJuros(Currency valor, const QDate& base, const QDate& baixa, double juros, double multa)
{
    MultaJuros r;
    // A missing or invalid date counts as zero days, so nothing is added and the total is the
    // plain value.
    const qint64 dias = base.isValid() && baixa.isValid() ? base.daysTo(baixa) : 0;
    // Only the days late bear interest: an early payment earns the customer nothing.
    if (dias > 0) {
        // Interest is simple and grows per day, while the fine is charged once whatever the delay.
        // For 1000,00 paid 10 days late at 0.033 and 2 percent: 1000 * 0.0033 = 3,30 interest,
        // 1000 * 0.02 = 20,00 fine, total 1023,30.
        r.juros = valor * (juros / 100.0 * double(dias));
        r.multa = valor * (multa / 100.0);
    }
    r.total = valor + r.juros + r.multa;
    return r;
}

namespace {

const QString kFmtDataJuros = QStringLiteral("dd/MM/yyyy");

// A number typed in Brazilian form ("1.234,56", "0,033").
bool numero(const QString& texto, double* v)
{
    // The dots must go before the comma becomes one, or the decimal mark would be removed too:
    // "1.234,56" turns into "1234,56" and then "1234.56". A dot is thus taken as a thousands mark,
    // so "1.5" reads as 15. Empty text fails.
    bool ok = false;
    *v = QString(texto.trimmed())
             .remove(QLatin1Char('.'))
             .replace(QLatin1Char(','), QLatin1Char('.'))
             .toDouble(&ok);
    return ok;
}

} // namespace

TFrmJuros::TFrmJuros(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmJuros"));
    setWindowTitle(u8("Cálculo de Multa e Juros"));
    setFixedSize(330, 230);
    const auto rotulo = [this](const char* texto, int x, int y) {
        auto* l = new QLabel(u8(texto), this);
        l->setGeometry(x, y, 100, 18);
    };
    const auto campo = [this](const char* nome, int y, int w) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setGeometry(110, y, w, 22);
        // Routes the field's events through eventFilter, which recomputes on a mouse press.
        e->installEventFilter(this);
        // Leaving a field recomputes; a text that is not what the field holds stays
        // there with the field's message.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (Confere(e))
                Calc();
        });
        return e;
    };
    rotulo("Vl/Data Base", 10, 10);
    DBData = campo("DBData", 8, 90);
    DBData->setToolTip(QStringLiteral("Selecione a data"));
    LblValor = new QLabel(this);
    LblValor->setObjectName(QStringLiteral("LblValor"));
    LblValor->setGeometry(210, 10, 110, 18);
    rotulo("Valor baixado:", 10, 38);
    DBValor = campo("DBValor", 36, 90);
    DBValor->setToolTip(QStringLiteral("Valor do pagamento"));
    rotulo("Data de Baixa:", 10, 66);
    DBDtBaixa = campo("DBDtBaixa", 64, 90);
    rotulo("Juros", 10, 94);
    DBJuros = campo("DBJuros", 92, 60);
    rotulo("Multa:", 10, 122);
    DBMulta = campo("DBMulta", 120, 60);
    const auto resultado = [this](const char* nome, const char* titulo, int y) {
        auto* t = new QLabel(u8(titulo), this);
        t->setGeometry(180, y, 70, 18);
        auto* l = new QLabel(QStringLiteral("0,00"), this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(250, y, 70, 18);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    LblJuros = resultado("LblJuros", "Juros:", 94);
    LblMulta = resultado("LblMulta", "Multa:", 122);
    LblTotal = resultado("LblTotal", "Valor Total:", 150);
}

void TFrmJuros::Prepara(const QDate& base, Currency valor, const QDate& baixa, double juros, double multa)
{
    // Setting text from code does not emit editingFinished, so nothing is computed here; the
    // results appear when formShow calls Calc.
    DBData->setText(base.toString(kFmtDataJuros));
    LblValor->setText(Bib::FormataNumero("##,###,##0.00", valor.toDouble()));
    DBValor->setText(Bib::FormataNumero("##,###,##0.00", valor.toDouble()));
    DBDtBaixa->setText(baixa.toString(kFmtDataJuros));
    DBJuros->setText(Bib::FormataNumero("##0.000", juros));
    DBMulta->setText(Bib::FormataNumero("##0.000", multa));
}

QString TFrmJuros::Invalido(QLineEdit* campo) const
{
    if (campo == DBData || campo == DBDtBaixa)
        return Bib::TentaConverteData(campo->text()) ? QString() : u8("Data inválida");
    // Zero is accepted, which allows waiving interest or fine; negative numbers and empty text are
    // refused.
    double v = 0;
    return numero(campo->text(), &v) && v >= 0 ? QString() : u8("Valor inválido");
}

bool TFrmJuros::Confere(QLineEdit* campo)
{
    const QString erro = Invalido(campo);
    if (erro.isEmpty())
        return true;
    ui::error(erro);
    campo->setFocus();
    return false;
}

Currency TFrmJuros::Valor() const
{
    // Text that is not a number gives zero here, without a message; after OK the field has already
    // passed Confere.
    double v = 0;
    numero(DBValor->text(), &v);
    return Currency::fromDouble(v);
}

bool TFrmJuros::Calc()
{
    // All inputs are checked before any result is written, so the labels and the public members
    // keep matching each other. The check is silent because Calc also runs on a mere click.
    for (QLineEdit* e : {DBData, DBValor, DBDtBaixa, DBJuros, DBMulta})
        if (!Invalido(e).isEmpty())
            return false;
    QDate base, baixa;
    Bib::TentaConverteData(DBData->text(), &base);
    Bib::TentaConverteData(DBDtBaixa->text(), &baixa);
    double juros = 0, multa = 0;
    numero(DBJuros->text(), &juros);
    numero(DBMulta->text(), &multa);
    const MultaJuros r = CalculaMultaJuros(Valor(), base, baixa, juros, multa);
    Juros = r.juros;
    Multa = r.multa;
    vlPgto = r.total;
    LblJuros->setText(Bib::FormataNumero("###,###0.00", Juros.toDouble()));
    LblMulta->setText(Bib::FormataNumero("###,###0.00", Multa.toDouble()));
    LblTotal->setText(Bib::FormataNumero("###,###0.00", vlPgto.toDouble()));
    return true;
}

void TFrmJuros::formShow()
{
    Calc();
}

bool TFrmJuros::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        Calc();
    // The press is not consumed: the base filter still decides what happens to it.
    return TFrmPerg::eventFilter(watched, event);
}

void TFrmJuros::BtnOKClick()
{
    // Stops at the first invalid field, so the user sees one message at a time and the dialog
    // stays open.
    for (QLineEdit* e : {DBData, DBValor, DBDtBaixa, DBJuros, DBMulta})
        if (!Confere(e))
            return;
    // Brings the results in line with the texts just checked before the caller reads them.
    Calc();
    setModalResult(ui::mrOk);
}

} // namespace nvx::receivables
