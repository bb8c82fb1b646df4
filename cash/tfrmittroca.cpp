/*
 * Picks a sold item to be returned and limits how many units may go back. For a new entry
 * NLIVROExit finds the product and leaves DM->Troca on a sale row with units still open; for a
 * change PreparaAlteracao loads the sale row by its number. Both set vQtde, the highest quantity
 * allowed, prunit_, the price sold at, and escolhido_, which tells that a sale row is in place.
 * CalcValor, DBQtdeExit and BtnOKClick depend on these, so one of the two must run first.
 */
#include "cash/tfrmittroca.h"
#include "cash/campobusca.h"
#include "core/bib/bib_codigos.h"
#include "core/forms/componentes.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

// The condition is appended right after the last "and", so it must be complete and not empty; the
// caller sets the parameters it names and may add an "order by" after it. The left join keeps sale
// rows whose product has no record in livros, with an empty title.
QString SqlVendaDevolucao(const QString& condicao)
{
    return QStringLiteral(
               "select c.cliforn, c.nf, c.serie, c.tpnf, c.dtped, c.vlped, c.vendedor, c.caixa, m.nreg, m.nped,"
               " m.nbook, m.qtde, m.qtbaixa, m.prlista, m.prunit, m.desconto, m.di, m.tpprod, m.prcusto, m.shortn,"
               " m.un, m.orig, m.baseicms, m.aliqicms, m.vicms, m.baseipi, m.aliqipi, m.vipi, m.baseicmsst,"
               " m.aliqicmsst, m.mva, m.vst, m.pis, m.vpis, m.cofins, m.vcofins, l.title as titulo"
               " from ctr c inner join movcli m on m.nped=c.nped left join livros l on l.nbook=m.nbook"
               " where c.op in ('2','I','L','N') and (m.baixa is null or m.baixa='') and ")
        + condicao;
}

TFrmItTroca::TFrmItTroca(const QString& nped, const QString& cliente, QWidget* parent)
    : TFrmPerg(parent), nped_(nped), cliente_(cliente)
{
    setObjectName(QStringLiteral("FrmItTroca"));
    setWindowTitle(QStringLiteral("Troca Rápida de Produtos"));
    setToolTip(windowTitle());
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    Operacao = core::CriaRotulo(corpo, "Operacao", "Devolução");
    lay->addWidget(Operacao);
    auto* form = new QFormLayout;
    const CampoBusca codigo =
        CriaCampoBusca(corpo, form, "Código:", "NLIVRO", "Informe o CÓDIGO do livro", "BtnPesq", "Pesquisa Código");
    NLIVRO = codigo.edit;
    BtnPesq = codigo.botao;
    DBText2 = core::CriaRotulo(corpo, "DBText2");
    DBText3 = core::CriaRotulo(corpo, "DBText3");
    DBText4 = core::CriaRotulo(corpo, "DBText4");
    DBText5 = core::CriaRotulo(corpo, "DBText5");
    for (QLabel* l : {DBText2, DBText3, DBText4, DBText5})
        form->addRow(l);
    LblImportado = core::CriaRotulo(corpo, "LblImportado", "Livro Importado!");
    LblImportado->setStyleSheet(QStringLiteral("color: red"));
    LblImportado->hide();
    form->addRow(LblImportado);
    // The label takes its name from the field, so DBQtde gets "LblDBQtde". The temporary byte
    // array lives until the end of the whole statement, long enough for the call that reads it.
    const auto campo = [&](const char* nome, const char* rotulo, const char* dica) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        if (dica)
            e->setToolTip(QString::fromUtf8(dica));
        form->addRow(core::CriaRotulo(corpo, QByteArray(QByteArray("Lbl") + nome).constData(), rotulo), e);
        return e;
    };
    DBPrLista = campo("DBPrLista", "Pr.Lista:", nullptr);
    DBPrLista->setEnabled(false);
    DBQtde = campo("DBQtde", "Qtde:", "Digite a quantidade desejada");
    DBDesc = campo("DBDesc", "Desc.%:", nullptr);
    DBPrUnit = campo("DBPrUnit", "Pr.Unit:", nullptr);
    Total = core::CriaRotulo(corpo, "Total", "0,00");
    form->addRow(core::CriaRotulo(corpo, "LblTotal", "Total:"), Total);
    lay->addLayout(form);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setToolTip(QStringLiteral("Confirma Operação"));
    // Enter only moves the focus; the search itself comes from the editingFinished signal below.
    core::AoEnter(NLIVRO, [this] { DBQtde->setFocus(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { NLIVROExit(); });
    connect(NLIVRO, &QLineEdit::editingFinished, this, [this] {
        // Moving to the cancel button also finishes the editing, and without this test the user
        // would get search messages while trying to leave. An empty field is passed over here,
        // whereas BtnPesq calls the search directly and does bring up the message.
        if (NLIVRO->isEnabled() && !BtnCancelar->hasFocus() && !NLIVRO->text().trimmed().isEmpty())
            NLIVROExit();
    });
    // The textEdited signal does not fire on setText, which is why NLIVROExit calls CalcValor
    // itself after filling in the quantity.
    connect(DBQtde, &QLineEdit::textEdited, this, [this] { CalcValor(); });
}

// Reuses the shared query DM->LV, so whatever it held before is lost and it stays open on this
// product.
void TFrmItTroca::MostraProduto(const QString& nbook)
{
    db::Query& lv = DM->LV;
    lv.close();
    lv.setSql(QStringLiteral("select * from livros where nbook=:nbook"));
    lv.setParam(QStringLiteral("nbook"), nbook);
    lv.open();
    DBText2->setText(lv[QStringLiteral("AUTHOR")].asString());
    DBText3->setText(lv[QStringLiteral("TITLE")].asString());
    DBText4->setText(lv[QStringLiteral("EDITION")].asString());
    DBText5->setText(lv[QStringLiteral("ANO")].asString());
    LblImportado->setVisible(lv[QStringLiteral("DI")].asString().trimmed() == QLatin1String("I"));
}

bool TFrmItTroca::NLIVROExit()
{
    // The earlier choice is dropped first, so a refusal at any step below cannot leave BtnOKClick
    // accepting the previous product.
    escolhido_ = false;
    // 1.
    const QString codigo = NLIVRO->text().trimmed();
    if (codigo.isEmpty()) {
        ui::showMessage(QStringLiteral("Digite o código/isbn do produto"));
        NLIVRO->setFocus();
        return false;
    }
    // 2. The product by the code's length.
    db::Query q(&DM->connection());
    QString outra;
    // Up to six characters are taken as the internal code, anything longer as an ISBN.
    if (codigo.size() <= 6)
        q.setSql(QStringLiteral("select nbook from livros where nbook=:c"));
    else {
        // The other form of the ISBN is searched too, as the product may be stored under either.
        // From 9780306406157, mid(3, 9) drops the prefix and the check digit and passes on
        // 030640615; a ten-character code gets 978 in front instead. Other lengths are searched
        // only as typed.
        if (codigo.size() == 13)
            outra = Bib::FormataISBN10(codigo.mid(3, 9));
        else if (codigo.size() == 10)
            outra = Bib::FormataEAN13(QStringLiteral("978") + codigo);
        q.setSql(outra.isEmpty() ? QStringLiteral("select nbook from livros where isbn1=:c")
                                 : QStringLiteral("select nbook from livros where isbn1=:c or isbn1=:o"));
    }
    q.setParam(QStringLiteral("c"), codigo);
    // The parameter exists in the statement only when a second form was found, so it is set under
    // the same condition.
    if (!outra.isEmpty())
        q.setParam(QStringLiteral("o"), outra);
    q.open();
    if (q.isEmpty()) {
        ui::showMessage(QStringLiteral("Código não encontrado!"));
        NLIVRO->setFocus();
        return false;
    }
    const QString nbook = q[QStringLiteral("NBOOK")].asString();
    // 3.
    MostraProduto(nbook);
    // 4. The open sale rows of the product, newest first.
    db::Query& t = DM->Troca;
    t.close();
    // An order number restricts the search to that order; when it is blank, all open sales of the
    // product to the customer are considered.
    const bool porPedido = !nped_.trimmed().isEmpty();
    t.setSql(SqlVendaDevolucao(porPedido ? QStringLiteral("m.nbook=:nbook and c.nped=:nped")
                                         : QStringLiteral("m.nbook=:nbook and c.cliforn=:cliforn"))
             + QStringLiteral(" order by c.nped desc, m.nreg desc"));
    t.setParam(QStringLiteral("nbook"), nbook);
    if (porPedido)
        t.setParam(QStringLiteral("nped"), nped_.trimmed().toInt());
    else
        t.setParam(QStringLiteral("cliforn"), cliente_);
    t.open();
    if (t.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existe venda deste produto neste pedido/cliente!"));
        NLIVRO->setFocus();
        return false;
    }
    // 5. The first row with something left once what is listed is taken off.
    db::DataSet& itens = DM->AuxPed;
    vQtde = 0;
    for (; !t.eof(); t.next()) {
        // With 5 sold, 2 already returned and 1 in the current list, 2 remain. The match is by
        // NREG, the sale row, so the same product sold in another row is counted apart. A
        // successful locate also moves the current row of AuxPed.
        vQtde = t[QStringLiteral("QTDE")].asInteger() - t[QStringLiteral("QTBAIXA")].asInteger();
        if (itens.active() && itens.locate(QStringLiteral("NREG"), t[QStringLiteral("NREG")].asInteger()))
            vQtde -= itens[QStringLiteral("QTDE")].asInteger();
        // Stopping here leaves DM->Troca on the chosen row, from which the prices below are read.
        if (vQtde > 0)
            break;
    }
    // 6.
    if (vQtde <= 0) {
        ui::showMessage(QStringLiteral("Item já incluido!"));
        NLIVRO->setFocus();
        return false;
    }
    DBQtde->setText(QStringLiteral("1"));
    DBPrLista->setText(formatMoney(t[QStringLiteral("PRLISTA")].asFloat(), 2));
    // The price is the one of the sale. It is kept as a number so that the total does not depend
    // on the formatted text.
    prunit_ = t[QStringLiteral("PRUNIT")].asFloat();
    DBPrUnit->setText(formatMoney(prunit_, 2));
    if (!t[QStringLiteral("DESCONTO")].isNull())
        DBDesc->setText(formatMoney(t[QStringLiteral("DESCONTO")].asFloat(), 2));
    DBPrUnit->setEnabled(false);
    DBDesc->setEnabled(false);
    // Set only now that the row, its price and the limit are all in place.
    escolhido_ = true;
    CalcValor();
    return true;
}

// Loads the sale row behind an item already listed. With 5 sold, 4 returned and 2 held by this
// item, the limit is 5 - 4 + 2 = 3. If the sale row is no longer found, the limit is what the item
// already holds.
void TFrmItTroca::PreparaAlteracao(qint64 nregAnt, int jaListado)
{
    Operacao->setText(QStringLiteral("Alteração"));
    db::Query& t = DM->Troca;
    t.close();
    t.setSql(SqlVendaDevolucao(QStringLiteral("m.nreg=:nreg")));
    t.setParam(QStringLiteral("nreg"), nregAnt);
    t.open();
    // What is still open on the sale row plus what this row already holds: a row
    // returned meanwhile elsewhere is not offered again.
    vQtde = t.isEmpty() ? jaListado
                        : t[QStringLiteral("QTDE")].asInteger() - t[QStringLiteral("QTBAIXA")].asInteger() + jaListado;
    escolhido_ = !t.isEmpty();
    prunit_ = t.isEmpty() ? 0 : t[QStringLiteral("PRUNIT")].asFloat();
    // Only the quantity stays open to change. Disabling NLIVRO also silences its editingFinished
    // handler, which tests for that.
    for (QWidget* w : {static_cast<QWidget*>(DBPrUnit), static_cast<QWidget*>(DBDesc),
                       static_cast<QWidget*>(NLIVRO), static_cast<QWidget*>(BtnPesq)})
        w->setEnabled(false);
}

// Text that is not a whole number, "2x" for example, counts as 0, which DBQtdeExit then refuses.
int TFrmItTroca::quantidade() const
{
    bool ok = false;
    const int q = DBQtde->text().trimmed().toInt(&ok);
    return ok ? q : 0;
}

// Only the label is rounded to two decimals; vTotal keeps the product as computed. Three units at
// 10.50 give 31.50.
void TFrmItTroca::CalcValor()
{
    vTotal = quantidade() * prunit_;
    Total->setText(formatMoney(vTotal, 2));
}

// Accepts a quantity from 1 to vQtde and refreshes the total, so vTotal matches the accepted
// quantity; a refusal sends the focus back to the field.
bool TFrmItTroca::DBQtdeExit()
{
    const int q = quantidade();
    if (q > vQtde) {
        ui::showMessage(QStringLiteral("A quantidade não pode ser maior que a original"));
        DBQtde->setFocus();
        return false;
    }
    if (q < 1) {
        ui::showMessage(QStringLiteral("Digite a quantidade desejada"));
        DBQtde->setFocus();
        return false;
    }
    CalcValor();
    return true;
}

void TFrmItTroca::BtnOKClick()
{
    // The search runs here only when no sale row is in place yet. If it succeeds it sets the
    // quantity to 1, and that is the value checked next.
    if (!escolhido_ && !NLIVROExit())
        return;
    if (!DBQtdeExit())
        return;
    setModalResult(ui::mrOk);
}

} // namespace nvx::cash
