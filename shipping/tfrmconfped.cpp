/*
 * Counts the products of one order again and compares the count with what was separated.
 * BtnPedCliClick loads the order and its separated quantities into separados_, BtnPesqClick finds
 * a product, and BtnIncluirClick adds the counted units to the rows of DM->AuxPed. BtnOKClick
 * totals those rows by product and passes them to separacao::ConfereOrdem, whose answer either
 * keeps the clerk on the order or resets the form. An order must be opened first, and nped_ is 0
 * until then. AuxPed belongs to the shared data module, so limpa reopens it and formClose closes
 * it.
 */
#include "shipping/tfrmconfped.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"
#include "shipping/separacao/separacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping {

using core::DM;

TFrmConfPed::TFrmConfPed(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmConfPed"));
    setWindowTitle(QStringLiteral("Expedição"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(760, 520);
    auto* v = new QVBoxLayout(this);
    QLabel* cab = core::CriaRotulo(this, "LblProcesso", "Conferência de Pedido");
    QFont negrito = cab->font();
    negrito.setBold(true);
    cab->setFont(negrito);
    v->addWidget(cab);
    auto* g = new QGridLayout;
    Nped = CaixaSeparacao(this, g, "Nped", "Pedido:", 0, 0, "Digite o número do pedido a ser conferido");
    // Keeps the text to digits up to 99999, which the plain toInt in BtnPedCliClick relies on.
    Nped->setValidator(new QIntValidator(0, 99999, Nped));
    BtnPedCli = core::CriaBotao(this, "BtnPedCli", "...", 5, "Pesquisa do pedido");
    g->addWidget(BtnPedCli, 1, 1);
    Cliente = core::CriaRotulo(this, "Cliente");
    g->addWidget(Cliente, 1, 2, 1, 2);
    g->addWidget(core::CriaRotulo(this, "", "Valor:"), 2, 0);
    ValorPed = core::CriaRotulo(this, "ValorPed");
    g->addWidget(ValorPed, 2, 1);
    g->addWidget(core::CriaRotulo(this, "", "Vendedor:"), 2, 2);
    vendedor = core::CriaRotulo(this, "vendedor");
    g->addWidget(vendedor, 2, 3);
    const EntradaProduto entrada =
        CriaEntradaProduto(this, g, 3,
                           {"#Código", nullptr, nullptr, nullptr, "Pesquisa os campos digitados",
                            "Qtde de itens conferidos", "Inclusão dos itens conferidos", 1});
    EdtCod = entrada.EdtCod;
    EdtTit = entrada.EdtTit;
    EdtAutor = entrada.EdtAutor;
    BtnPesq = entrada.BtnPesq;
    EdtQtde = entrada.EdtQtde;
    BtnIncluir = entrada.BtnIncluir;
    v->addLayout(g);
    Grid = GradeSeparacao(this, "Itens conferidos");
    v->addWidget(Grid, 1);
    const RodapeSeparacao rodape = CriaRodapeSeparacao(this, v, "Conferido:", "Cancela operação");
    TQtPed = rodape.TQtPed;
    TQtVend = rodape.TQtVend;
    TQtSep = rodape.TQtSep;
    Qtde = rodape.Qtde;
    BtnOK = rodape.BtnOK;
    BtnSair = rodape.BtnSair;
    // In a dialog an auto-default button can be pressed by Enter, which here must reach the
    // handlers of the edit fields alone.
    for (QPushButton* b : {BtnPedCli, BtnPesq, BtnIncluir, BtnOK, BtnSair})
        b->setAutoDefault(false);

    Liga(BtnPedCli, [this] { BtnPedCliClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnSair, [this] { setModalResult(ui::mrCancel); });
    core::AoEnter(Nped, [this] { BtnPedCliClick(); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    // The spin box emits this signal on Enter and again when it loses focus. The hasFocus test
    // lets Enter alone include the item, so LimpaIt moving the focus to EdtCod does not include it
    // a second time.
    connect(EdtQtde, &QSpinBox::editingFinished, this, [this] {
        if (EdtQtde->hasFocus())
            core::Protegido([this] { BtnIncluirClick(); });
    });
}

TFrmConfPed::~TFrmConfPed() = default;

void TFrmConfPed::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    limpa();
}

void TFrmConfPed::formClose()
{
    DM->AuxPed.close();
}

// Setting nped_ to 0 is what blocks BtnIncluirClick and BtnOKClick until another order is opened.
// AuxPed must be open afterwards, since both handlers read it.
void TFrmConfPed::limpa()
{
    nped_ = 0;
    qtSep_ = conferido_ = 0;
    separados_.clear();
    Nped->clear();
    Cliente->clear();
    vendedor->clear();
    ValorPed->clear();
    for (QLabel* l : {TQtPed, TQtVend, TQtSep, Qtde})
        l->setText(QStringLiteral("0"));
    DM->AuxPed.close();
    DM->AuxPed.open();
    Nped->setFocus();
}

void TFrmConfPed::BtnPedCliClick()
{
    const QString numero = Nped->text().trimmed();
    if (numero.isEmpty())
        return;
    db::Connection& c = DM->connection();
    const int nped = numero.toInt();
    const separacao::Conferencia cf = separacao::AbreConferencia(c, nped);
    if (!cf.erro.isEmpty()) {
        ui::error(cf.erro);
        return;
    }
    // An order already conferred is reopened with the clerk's consent, and its earlier conference
    // is cleared before the new count starts.
    if (cf.jaConferido) {
        if (!ui::confirm(QStringLiteral("Pedido já conferido. Fazer nova conferência?"), QStringLiteral("Atenção!")))
            return;
        separacao::LimpaConferencia(c, nped);
    }
    // From here on nped_, not the text in Nped, identifies the order being counted. arq_ and
    // qtSep_ are kept because ConfereOrdem needs them at the end.
    nped_ = nped;
    arq_ = cf.arq;
    separados_ = cf.separados;
    qtSep_ = cf.cab.qtsep;
    conferido_ = 0;
    Cliente->setText(cf.cab.nome);
    vendedor->setText(cf.cab.vendedor);
    const double valor = c.scalar(QStringLiteral("select vlped from ctrped where nped = ?"), {nped}).toDouble();
    // Brazilian format with two decimals, so 1234.5 shows as 1.234,50.
    ValorPed->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2));
    TQtSep->setText(QString::number(cf.cab.qtsep));
    TQtPed->setText(QString::number(cf.cab.qtde));
    TQtVend->setText(QString::number(cf.cab.qtbaixa));
    Qtde->setText(QStringLiteral("0"));
    // Goes with conferido_ = 0 above: the counted rows and their running total have to restart
    // together.
    DM->AuxPed.close();
    DM->AuxPed.open();
    EdtCod->setFocus();
}

void TFrmConfPed::BtnPesqClick()
{
    if (!PesquisaProdutoSeparacao(this, EdtCod, EdtAutor, EdtTit, produto_))
        return;
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmConfPed::BtnIncluirClick()
{
    if (nped_ == 0) {
        ui::error(QStringLiteral("Selecione o pedido antes de incluir produto"));
        Nped->setFocus();
        return;
    }
    const QString nbook = EdtCod->text().trimmed();
    // LimpaIt blanks both fields after each inclusion, so a repeated click without a new product
    // stops here.
    if (nbook.isEmpty() || EdtTit->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Selecione o produto"));
        EdtCod->setFocus();
        return;
    }
    if (!separados_.contains(nbook)) {
        ui::error(QStringLiteral("Este item não consta como separado no pedido"));
        LimpaIt();
        return;
    }
    // Commits digits still being typed, so that value() returns what the field shows.
    EdtQtde->interpretText();
    const int q = EdtQtde->value();
    db::MemDataSet& ap = DM->AuxPed;
    // Units already counted use up part of the separated quantity. With 5 separated and 3 counted,
    // a further 3 is refused because 5 - 3 = 2 is less than 3, while a further 2 is accepted and
    // completes the product.
    const int contado = ap.locate(QStringLiteral("NBOOK"), nbook) ? ap[QStringLiteral("QTDE")].asInteger() : 0;
    if (separados_.value(nbook) - contado < q) {
        ui::error(QStringLiteral("Qtde maior que a separada. Verifique"));
        LimpaIt();
        return;
    }
    SomaLinhaSeparacao(produto_, nbook, EdtTit->text().trimmed(), q);
    conferido_ += q;
    Qtde->setText(QString::number(conferido_));
    LimpaIt();
}

void TFrmConfPed::LimpaIt()
{
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    produto_ = {};
    EdtQtde->setValue(1);
    EdtCod->setFocus();
}

// Walks separados_ and reports the products whose count falls short; those with an equal or higher
// count are passed over. The locate calls move the current row of AuxPed, although the method is
// const.
QString TFrmConfPed::diferencas() const
{
    db::MemDataSet& ap = DM->AuxPed;
    db::Connection& c = DM->connection();
    QString texto = QStringLiteral("A Quantidade conferida difere da quantidade separada:\r\r");
    for (auto i = separados_.cbegin(); i != separados_.cend(); ++i) {
        const QString sep = QStringLiteral("Separado: ") + QString::number(i.value());
        if (ap.locate(QStringLiteral("NBOOK"), i.key())) {
            const int contado = ap[QStringLiteral("QTDE")].asInteger();
            if (contado < i.value())
                texto += i.key() + QLatin1Char(' ') + ap[QStringLiteral("ISBN")].asString().trimmed() + QStringLiteral(" - ")
                         + ap[QStringLiteral("TITULO")].asString().trimmed() + QLatin1Char('\r') + sep
                         + QStringLiteral("   Conferido: ") + QString::number(contado) + QLatin1Char('\r');
            continue;
        }
        // A product not counted at all has no row in AuxPed, so its ISBN and title come from
        // livros.
        QSqlQuery& lv = c.select(QStringLiteral("select isbn1, title from livros where nbook = ?"), {i.key()});
        if (lv.next())
            texto += i.key() + QLatin1Char(' ') + lv.value(0).toString().trimmed() + QStringLiteral(" - ")
                     + lv.value(1).toString().trimmed() + QLatin1Char('\r');
        else
            texto += i.key() + QStringLiteral(" Titulo órfao - Chamar suporte") + QLatin1Char('\r');
        // Ends this read before the next turn of the loop issues its own select.
        lv.finish();
        texto += sep + QStringLiteral("   Conferido: 0") + QLatin1Char('\r');
    }
    return texto;
}

void TFrmConfPed::BtnOKClick()
{
    if (nped_ == 0)
        return;
    QMap<QString, int> contados;
    db::MemDataSet& ap = DM->AuxPed;
    // Adds up by trimmed code, so two rows of one product with 2 and 3 units would count as 5.
    for (ap.first(); !ap.eof(); ap.next())
        contados[ap[QStringLiteral("NBOOK")].asString().trimmed()] += ap[QStringLiteral("QTDE")].asInteger();
    const separacao::ResultadoConferencia r =
        separacao::ConfereOrdem(DM->connection(), nped_, arq_, qtSep_, contados);
    if (r.estado == separacao::EstadoConferencia::MaisSeparados) {
        // Takes over the new quantities and total, so the clerk can include the extra units and
        // the next OK passes the updated qtSep_. The rows already counted stay.
        separados_ = r.separados;
        qtSep_ = r.totalSeparado;
        TQtSep->setText(QString::number(qtSep_));
        ui::error(QStringLiteral("Foram separados mais itens durante este processo.\rFaça a conferência deles para continuar."));
        return;
    }
    if (r.estado == separacao::EstadoConferencia::Diferente) {
        // Refreshed first because diferencas builds its text from separados_.
        separados_ = r.separados;
        ui::error(diferencas());
        return;
    }
    // Reached for any state other than the two handled above; the form stays open, ready for the
    // next order.
    ui::showMessage(QStringLiteral("Pedido conferido!"));
    limpa();
}

} // namespace nvx::shipping
