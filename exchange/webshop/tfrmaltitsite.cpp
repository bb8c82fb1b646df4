/*
 * Lets the clerk pick a book by its code and set quantity, price and freight for one item of a
 * web-shop order. BtnPesqClick has to succeed first: it fills item_ and lista_, sets achado_ and
 * opens the value fields. Unit price and discount are two views of one value, so leaving either
 * field recomputes the other from lista_, and both paths end in CalcValor. BtnOKClick checks the
 * typed text again and completes item_, which the caller reads together with frete() and vCobrar
 * once the dialog returns mrOk.
 */
#include "exchange/webshop/tfrmaltitsite.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using nvx::core::DM;

namespace nvx::exchange::webshop {

namespace {

// The tooltip is read as UTF-8 because it may carry accents, as in "Preço Unitário"; the object
// name is plain ASCII.
QLineEdit* campoValor(QWidget* pai, const char* nome, const char* dica)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setToolTip(QString::fromUtf8(dica));
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(90);
    return e;
}

// Texts made here go into the edit fields and are read back by valor() and BtnOKClick, so this
// format and Currency::parse have to agree.
QString dinheiro(Currency v)
{
    return Bib::FormataNumero("###,##0.00", v.toDouble());
}

} // namespace

TFrmAltItSite::TFrmAltItSite(bool troca, const QString& texto, Currency valorTrocado, QWidget* parent)
    : TFrmPerg(parent), troca_(troca), valorTrocado_(valorTrocado)
{
    setObjectName(QStringLiteral("FrmAltItSite"));
    setWindowTitle(troca ? QStringLiteral("Troca/Substituição de Produtos") : QStringLiteral("Inclusão de Produtos"));
    setFixedSize(480, 330);
    auto* campos = new QWidget(this);
    auto* g = new QGridLayout(campos);
    LblTexto = core::CriaRotulo(campos, "LblTexto");
    LblTexto->setText(texto);
    LblTexto->setWordWrap(true);
    NLIVRO = new QLineEdit(campos);
    NLIVRO->setObjectName(QStringLiteral("NLIVRO"));
    NLIVRO->setToolTip(QStringLiteral("Informe o CÓDIGO do livro"));
    NLIVRO->setMaxLength(6);
    NLIVRO->setFixedWidth(80);
    BtnPesq = core::CriaBotao(campos, "BtnPesq", "&Pesquisar");
    LblLivro = core::CriaRotulo(campos, "LblLivro");
    LblLivro->setWordWrap(true);
    LblPreco = core::CriaRotulo(campos, "LblPreco");
    DBQtde = campoValor(campos, "DBQtde", "Quantidade");
    DBPrUnit = campoValor(campos, "DBPrUnit", "Preço Unitário");
    DBDesc = campoValor(campos, "DBDesc", "Digite o desconto desejado");
    DBFrete = campoValor(campos, "DBFrete", "Frete");
    Total = core::CriaRotulo(campos, "Total");
    Cobrar = core::CriaRotulo(campos, "Cobrar");
    g->addWidget(LblTexto, 0, 0, 1, 4);
    g->addWidget(core::CriaRotulo(campos, "", "Código:"), 1, 0);
    g->addWidget(NLIVRO, 1, 1);
    g->addWidget(BtnPesq, 1, 2);
    g->addWidget(LblLivro, 2, 0, 1, 4);
    g->addWidget(core::CriaRotulo(campos, "", "Preço de Venda:"), 3, 0);
    g->addWidget(LblPreco, 3, 1);
    g->addWidget(core::CriaRotulo(campos, "", "Qtde:"), 4, 0);
    g->addWidget(DBQtde, 4, 1);
    g->addWidget(core::CriaRotulo(campos, "", "Desconto %:"), 4, 2);
    g->addWidget(DBDesc, 4, 3);
    g->addWidget(core::CriaRotulo(campos, "", "Preço Unitário:"), 5, 0);
    g->addWidget(DBPrUnit, 5, 1);
    g->addWidget(core::CriaRotulo(campos, "", "Frete:"), 5, 2);
    g->addWidget(DBFrete, 5, 3);
    g->addWidget(core::CriaRotulo(campos, "", "Total:"), 6, 0);
    g->addWidget(Total, 6, 1);
    g->addWidget(core::CriaRotulo(campos, "", "Cobrar:"), 6, 2);
    g->addWidget(Cobrar, 6, 3);
    // The layout belongs to TFrmPerg and the cast relies on it being a box layout. Index 0 puts
    // the fields before what the base class already placed there.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, campos);
    // Without a product there is no list price to work from, so these fields stay closed until
    // BtnPesqClick finds one.
    for (QLineEdit* e : {DBQtde, DBPrUnit, DBDesc, DBFrete})
        e->setEnabled(false);

    Liga(BtnPesq, [this] { BtnPesqClick(); });
    connect(NLIVRO, &QLineEdit::returnPressed, this, [this] { BtnPesqClick(); });
    connect(DBQtde, &QLineEdit::editingFinished, this, [this] { CalcValor(); });
    connect(DBFrete, &QLineEdit::editingFinished, this, [this] { CalcValor(); });
    connect(DBDesc, &QLineEdit::editingFinished, this, [this] { DBDescExit(); });
    connect(DBPrUnit, &QLineEdit::editingFinished, this, [this] { DBPrUnitExit(); });
}

// Empty or unreadable text counts as zero, which keeps the totals working while the clerk types.
// It hides the error, so BtnOKClick parses the fields itself.
Currency TFrmAltItSite::valor(const QLineEdit* e) const
{
    Currency v;
    if (!Currency::parse(e->text().trimmed(), &v))
        return Currency();
    return v;
}

void TFrmAltItSite::mostraValor(QLineEdit* e, Currency v)
{
    const QSignalBlocker b(e);
    e->setText(dinheiro(v));
}

Currency TFrmAltItSite::frete() const
{
    return valor(DBFrete);
}

void TFrmAltItSite::BtnPesqClick()
{
    const QString codigo = NLIVRO->text().trimmed();
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nbook, di, title, author, edition, ano, publisher, isbn1, list, sellpr, moeda "
                            "from livros where nbook=:n"));
    q.setParam(QStringLiteral("n"), codigo);
    q.open();
    // An empty code is refused even if the query were to return a row. After a failed search item_
    // and lista_ still hold the product found before; achado_ at false is what keeps the discount
    // and price handlers and OK from using them.
    if (codigo.isEmpty() || q.isEmpty()) {
        achado_ = false;
        ui::showMessage(QStringLiteral("Código não encontrado!"));
        NLIVRO->setFocus();
        return;
    }
    const QString moeda = q[QStringLiteral("MOEDA")].asString().trimmed();
    // Starts from a blank item, so that nothing of a product found earlier stays in the fields not
    // read below.
    item_ = ItemPedidoSite();
    item_.nbook = q[QStringLiteral("NBOOK")].asString().trimmed();
    item_.di = q[QStringLiteral("DI")].asString().trimmed();
    item_.titulo = q[QStringLiteral("TITLE")].asString().trimmed();
    item_.autor = q[QStringLiteral("AUTHOR")].asString().trimmed();
    item_.edicao = q[QStringLiteral("EDITION")].asString().trimmed();
    item_.ano = q[QStringLiteral("ANO")].asString().trimmed();
    item_.editora = q[QStringLiteral("PUBLISHER")].asString().trimmed();
    item_.isbn = q[QStringLiteral("ISBN1")].asString().trimmed();
    // List and selling price are in the book's own currency, so both are converted before they are
    // compared or shown.
    lista_ = Currency::fromDouble(Bib::ConverteMoeda(moeda, q[QStringLiteral("LIST")].asCurrency().toDouble()));
    item_.prlista = lista_;
    const Currency venda =
        Currency::fromDouble(Bib::ConverteMoeda(moeda, q[QStringLiteral("SELLPR")].asCurrency().toDouble()));
    achado_ = true;
    LblLivro->setText(item_.nbook + QStringLiteral(" ") + item_.autor + QStringLiteral(" - ") + item_.titulo);
    LblPreco->setText(dinheiro(venda));
    for (QLineEdit* e : {DBQtde, DBPrUnit, DBDesc, DBFrete})
        e->setEnabled(true);
    DBQtde->setText(QStringLiteral("1"));
    mostraValor(DBPrUnit, venda);
    // Derives the discount from the selling price: list 50 and price 45 show 10.00. It needs
    // achado_ and lista_ already set, as it returns at once without a product.
    DBPrUnitExit();
    // Freight typed before a second search is kept; only an empty field gets zero.
    if (DBFrete->text().trimmed().isEmpty())
        mostraValor(DBFrete, Currency());
    CalcValor();
    DBQtde->setFocus();
}

// From discount to price: a list price of 80 and 25 % give 80 - 20 = 60. An unreadable discount
// counts as 0 and brings back the list price.
void TFrmAltItSite::DBDescExit()
{
    if (!achado_)
        return;
    double d = 0;
    if (!Bib::TentaConverteFloat(DBDesc->text().trimmed(), &d))
        d = 0;
    mostraValor(DBPrUnit, lista_ - lista_ * (d / 100));
    CalcValor();
}

void TFrmAltItSite::DBPrUnitExit()
{
    if (!achado_)
        return;
    const Currency preco = valor(DBPrUnit);
    mostraValor(DBPrUnit, preco);
    // A price above the list gives a negative discount: list 40 and price 50 show -25.00. With a
    // list price of zero the division is skipped and the discount is 0.
    const double d = lista_ > Currency() ? (1 - preco.toDouble() / lista_.toDouble()) * 100 : 0;
    const QSignalBlocker b(DBDesc);
    DBDesc->setText(Bib::FormataNumero("##0.00", d));
    CalcValor();
}

// Two copies at 30 with freight 10 make a total of 70. In an exchange of an item worth 45 there is
// 25 left to charge, and for one worth 90 the result is -20, in the customer's favour. An
// unreadable quantity counts as 0 here.
void TFrmAltItSite::CalcValor()
{
    const int qtde = DBQtde->text().trimmed().toInt();
    vTotal = valor(DBPrUnit) * qint64(qtde) + frete();
    vCobrar = troca_ ? vTotal - valorTrocado_ : vTotal;
    Total->setText(dinheiro(vTotal));
    Cobrar->setText(dinheiro(vCobrar));
}

void TFrmAltItSite::BtnOKClick()
{
    if (!achado_) {
        ui::showMessage(QStringLiteral("Código não encontrado!"));
        NLIVRO->setFocus();
        return;
    }
    bool ok = false;
    const int qtde = DBQtde->text().trimmed().toInt(&ok);
    if (!ok || qtde <= 0) {
        ui::warning(QStringLiteral("Quantidade inválida"));
        DBQtde->setFocus();
        return;
    }
    Currency preco, fr;
    // Parsed again and not taken from valor(), which would turn a typing error into a price of
    // zero. A typed zero is accepted, a negative price is not.
    if (!Currency::parse(DBPrUnit->text().trimmed(), &preco) || preco < Currency()) {
        ui::warning(QStringLiteral("Preço inválido"));
        DBPrUnit->setFocus();
        return;
    }
    // Empty freight is allowed and means zero; text that is there has to be a readable amount, not
    // negative.
    if (!DBFrete->text().trimmed().isEmpty() && (!Currency::parse(DBFrete->text().trimmed(), &fr) || fr < Currency())) {
        ui::warning(QStringLiteral("Frete inválido"));
        DBFrete->setFocus();
        return;
    }
    // Brings vTotal and vCobrar in line with the texts just checked, since the caller reads
    // vCobrar after OK.
    CalcValor();
    item_.qtde = qtde;
    item_.prunit = preco;
    // The new item enters the order as reserved and marked as altered, so TFrmAltSite refuses
    // another exchange of it before the order is saved.
    item_.baixa = QStringLiteral("R");
    item_.alterado = true;
    setModalResult(ui::mrOk);
}

} // namespace nvx::exchange::webshop
