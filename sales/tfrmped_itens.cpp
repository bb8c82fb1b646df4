// The item half of the order screen: product entry, the item and discount dialogs,
// stored orders and school lists added, the stock check of items arriving in bulk,
// the instalments box and the checks the validation calls.
#include "catalog/tfrmcadlv.h"
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/bufferspedido.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/itenssemestoque.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmaltped.h"
#include "sales/tfrmdesc.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

// The operation codes under which a special word of the product entry acts.
bool palavraAtiva(const QString& op, const char* codigos)
{
    // The length test keeps a longer code from being judged by its first character. With "56PRO",
    // code "5" passes, while "56" and an empty code do not.
    return op.size() == 1 && QByteArray(codigos).contains(op.at(0).toLatin1());
}

// Inclui_Lista uses this to choose where the list's notes go and whether the stock check runs.
bool orcamentoOuReserva(const QString& op)
{
    return op == QLatin1String("O") || op == QLatin1String("R");
}

// The list `ds` is open and has a row of the product.
bool temProduto(db::DataSet& ds, const QString& nbook)
{
    // A closed list counts as not having the product. lookup gives an invalid value when no row
    // matches, so the test is on validity and not on content.
    return ds.active() && ds.lookup(QStringLiteral("nbook"), {nbook}, QStringLiteral("nbook")).isValid();
}

} // namespace

// Must run once per screen: connections to lambdas are not recognised as duplicates, so a second
// call would make each click act twice. Passing `this` as context drops the connections when the
// screen is destroyed.
void TFrmPed::ligaItens()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        QObject::connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesqtitClick(); });
    QObject::connect(BtnPesqtit, &QPushButton::clicked, this, [this] { BtnPesqtitClick(); });
    QObject::connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    QObject::connect(BtnAlt, &QPushButton::clicked, this, [this] { BtnAltClick(); });
    QObject::connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    QObject::connect(BtnDesc, &QPushButton::clicked, this, [this] { BtnDescClick(); });
    QObject::connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                     [this](int coluna) { GridTitleClick(coluna); });
    QObject::connect(DBParc, &QLineEdit::textChanged, this, [this] { DBParcChange(); });
    QObject::connect(DBParc, &QLineEdit::editingFinished, this, [this] { DBParcExit(); });
    // Goes through the text box on purpose: picking 3 sets the text to "3", whose textChanged runs
    // DBParcChange and stores PARC.
    QObject::connect(UpDnParc, &QSpinBox::valueChanged, this,
                     [this](int v) { DBParc->setText(QString::number(v)); });
    // Tied to each change of the text, not to leaving the field, so "&Gravar" is enabled from the
    // first key typed.
    QObject::connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Exit(); });
}

// Brings the entry back to its starting state for the next product. The focus moves only if the
// code field is enabled.
void TFrmPed::limpaEntrada()
{
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    RBInicio->setChecked(true);
    if (EdtCod->isEnabled())
        EdtCod->setFocus();
}

// Handles the special words before the search, since they are typed into the product code field.
// They must be in capitals, and a word that is not active for the operation is searched like any
// other code.
void TFrmPed::BtnPesqtitClick()
{
    const core::ContextoOperacao& c = operacao_;
    // 1.
    EdtCod->setText(EdtCod->text().trimmed());
    // 2. A school book list.
    if (EdtCod->text() == QLatin1String("LISTA") && palavraAtiva(vOp, "12KEROI")) {
        const int nped = EscolheListaEscolar(this, QStringLiteral("BtnPesqtitClick"));
        if (nped > 0)
            Inclui_Lista(nped);
        // Leaves even when no list was chosen, so the word LISTA itself is not searched as a
        // product.
        return;
    }
    // 3. A new product registered first.
    if (EdtCod->text() == QLatin1String("GERAR") && palavraAtiva(vOp, "56PRO")) {
        // Unlike the other two words this one does not return: the code of the new product
        // replaces the word, and the search below then finds it and opens the item dialog.
        catalog::TFrmCadLv cad(this);
        cad.SoIncluir = true;
        cad.showModal();
        if (cad.Selecionado)
            EdtCod->setText(cad.vNbook);
    }
    // 4.
    if (EdtCod->text().trimmed() == QLatin1String("PEDIDO")) {
        // Accepted under every operation code, unlike LISTA and GERAR.
        copiaPedido();
        return;
    }
    if (!Bib::PesquisaLivros(EdtCod->text(), EdtAutor->text(), EdtTit->text(), QStringLiteral("O"),
                             RBChave->isChecked())) {
        EdtCod->setFocus();
        return;
    }
    db::DataSet& lv = DM->PesqLv;
    // A single match goes straight to the item dialog, without the selection window. The cursor is
    // put on that row first, because the type and code are read from the current row.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1) {
        lv.first();
        IncAltPed(u8("Inclusão"), texto(lv, "tpprod"), texto(lv, "nbook"));
        return;
    }
    catalog::TfrmPesqTit pesquisa(c.vTipoNF, this);
    pesquisa.setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    if (c.vTipoCF == QLatin1String("FF"))
        pesquisa.MostraPrecoLista();
    // The window works on the same result set, so the row it leaves current is the one included; a
    // cancel includes nothing and keeps the typed text.
    if (pesquisa.showModal() == nvx::ui::mrOk)
        IncAltPed(u8("Inclusão"), texto(lv, "tpprod"), texto(lv, "nbook"));
}

// The totals are refreshed whatever the copy did, as its outcome is not looked at.
void TFrmPed::copiaPedido()
{
    CopiaItensPedido(this, vOp, operacao_.vES == QLatin1String("S"), QStringLiteral("BtnPesqtitClick"));
    MostraTotais();
}

// Asks its questions in turn, and the first refusal ends the inclusion. It reads currency and
// status from the current row of PesqLv, so that row must be the product passed in `nbook`.
bool TFrmPed::inclusaoPermitida(const QString& nbook)
{
    const core::ContextoOperacao& c = operacao_;
    db::DataSet& lv = DM->PesqLv;
    // 1. An imported product without the exchange rate.
    const bool compra = c.Op.startsWith(QLatin1String("Compra")) || c.Op == QLatin1String("Vale/Compra")
                        || c.Op.startsWith(QLatin1String("Consig"));
    // The warning needs all of these together: a purchase or consignment, a party of type "FF", a
    // product currency that is neither blank nor "R$", and a rate still equal to 1. A rate of 5
    // therefore passes without a question.
    const QString moeda = texto(lv, "moeda");
    if (compra && c.vTipoCF == QLatin1String("FF") && !moeda.isEmpty() && moeda != QLatin1String("R$")
        && vCambio == Currency::fromUnits(1)
        && !nvx::ui::confirm(u8("Você vai incluir um produto importado sem ter digitado\ro valor do câmbio na entrada da "
                        "Nota. Continuar?"), QStringLiteral("Atenção!")))
        return false;
    // 2. The party already holds the product on exam or reserved.
    if (temProduto(DM->AxExame, nbook) || temProduto(DM->AxReserva, nbook)) {
        // Customers may keep both entries, so a Yes goes on to the checks below. Types "FF" and
        // "FI" are refused outright, and other types pass without a message.
        if (c.vTipoCF == QLatin1String("CL")) {
            if (!nvx::ui::confirm(u8("O cliente possui este produto em exame/reserva.\rIncluir, mantendo o exame/reserva "
                             "anterior?"), QStringLiteral("Atenção!")))
                return false;
        } else if (c.vTipoCF == QLatin1String("FF")) {
            nvx::ui::warning(QStringLiteral("Existe pedido em aberto deste produto"), QStringLiteral("Atenção!"));
            return false;
        } else if (c.vTipoCF == QLatin1String("FI")) {
            nvx::ui::warning(QStringLiteral("Existe pedido atendido deste produto"), QStringLiteral("Atenção!"));
            return false;
        }
    }
    // 3. An item of the product that settles an earlier movement.
    const bool repetido = ProdutoVinculadoNoPedido(nbook);
    if (repetido && !nvx::ui::confirm(u8("Este produto já foi incluído nesta operação. Incluir novamente?"), QStringLiteral("Atenção!")))
        return false;
    // 4. Sold out.
    const QString statcd = texto(lv, "statcd");
    // Being sold out matters only for these three operations, and only with status "X" or "D";
    // even then the user may go ahead.
    const bool pedido = c.Op == QLatin1String("Reserva") || c.Op == u8("Orçamento") || c.Op == QLatin1String("Pedido");
    if (pedido && (statcd == QLatin1String("X") || statcd == QLatin1String("D"))
        && !nvx::ui::confirm(u8("Este produto está esgotado ou fora de estoque. Incluir?"), QStringLiteral("Atenção!")))
        return false;
    return true;
}

void TFrmPed::IncAltPed(const QString& operacao, const QString& tpprod, const QString& vNbook)
{
    // The text is both the window title and the switch. Callers must pass exactly this word to get
    // the inclusion checks; any other text is handled as an alteration.
    const bool inclusao = operacao == u8("Inclusão");
    // Returns before limpaEntrada, so after a refusal the typed search stays in the fields.
    if (inclusao && !inclusaoPermitida(vNbook))
        return;
    // 5.
    TFrmAltPed dlg(this);
    // The dialog receives its data through these members, so they have to be set before showModal.
    dlg.setWindowTitle(operacao);
    dlg.vCF = vCF;
    dlg.vUF = vUF;
    dlg.vMoeda = vMoeda;
    dlg.vCambio = vCambio.toDouble();
    dlg.vOP = vOp;
    dlg.TravaAlteracao = TravaAlteracao;
    // 6.
    if (inclusao) {
        // Closed and opened again so that the types are read anew, then placed on the type of the
        // product being included.
        DM->Tipo_Produto.close();
        DM->Tipo_Produto.open();
        DM->Tipo_Produto.locate(QStringLiteral("CODIGO"), tpprod);
    }
    // 7.
    if (dlg.showModal() == nvx::ui::mrOk) {
        // Only a confirmed dialog changes the order. The authorisation is checked last, against
        // the total as it stands after the item.
        BtnGravar->setEnabled(true);
        MostraTotais();
        ChecaAutorizado(vSinal.toDouble(), DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat());
    }
    // 8.
    limpaEntrada();
}

// Takes a stored list into the order, refreshes the totals and then copies its header into the
// notes. The three operation-dependent steps below all follow orcamentoOuReserva.
bool TFrmPed::Inclui_Lista(int numPed)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pairs the override cursor with its restore. Qt keeps these cursors on a stack, so a missing
    // restore would leave the hourglass on; the destructor runs on an exception too.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // 2.-4.
    CarregaAuxPed(vOp, QStringLiteral("I"), OrigemItens::Pedido(QStringLiteral("lista"), numPed),
                  FinalidadeItens::Lista);
    MostraTotais();
    const bool pedido = orcamentoOuReserva(vOp);
    if (!pedido) {
        // Quotations and reservations skip the stock check; for the rest it starts from the first
        // item.
        DM->AuxPed.first();
        ChecaIncSemEstoque();
    }
    // 5.-6. The list's school and grade in the notes.
    db::Query lista(&DM->connection());
    // The inner join demands a customer of type 'C'. A list without one returns no row, and the
    // notes are left alone while the items stay in the order.
    lista.setSql(QStringLiteral("select ctr.*,nome from ctrlista ctr inner join cliforn cf on "
                                "(ctr.cliforn=cf.codigo and cf.tipo='C') where nped=:nped"));
    lista.setParam(QStringLiteral("nped"), numPed);
    lista.open();
    if (!lista.isEmpty()) {
        const QString linha = QStringLiteral("LISTA: ") + texto(lista, "NOME") + QStringLiteral(" - ") + texto(lista, "SERIE");
        const QString obs = lista[QStringLiteral("OBS")].asString();
        if (pedido) {
            // Without the blocker each appended line would run Memo1Exit as if the user had typed
            // it. The button is enabled explicitly at the end instead.
            const QSignalBlocker programa(Memo1);
            Memo1->appendPlainText(linha);
            if (!obs.trimmed().isEmpty())
                Memo1->appendPlainText(obs);
        } else {
            // The line break in front is added only when there is text already, so a first list
            // starts at the beginning and a second one on a new line.
            vOBSNF += (vOBSNF.isEmpty() ? QString() : QStringLiteral("\r\n")) + linha + QStringLiteral("\r\n") + obs;
        }
    }
    // 7.
    EdtCod->clear();
    if (EdtCod->isEnabled())
        EdtCod->setFocus();
    TemLista = true;
    if (pedido)
        BtnGravar->setEnabled(true);
    return true;
}

bool TFrmPed::ChecaIncSemEstoque()
{
    // The result is true whatever the check finds, so callers cannot use it to detect missing
    // stock.
    ChecaItensSemEstoque();
    return true;
}

void TFrmPed::BtnAltClick()
{
    // Works on the current item row, so an empty order has nothing to alter. As an alteration it
    // skips the questions of inclusaoPermitida.
    if (!temLinhas(DM->AuxPed))
        return;
    db::DataSet& i = DM->AuxPed;
    IncAltPed(u8("Alteração"), i[QStringLiteral("TPPROD")].asString(), i[QStringLiteral("NBOOK")].asString());
}

void TFrmPed::BtnExcluirClick()
{
    // The question is asked only when there is a row to delete, since the first test ends the
    // expression.
    if (!temLinhas(DM->AuxPed) || !nvx::ui::confirm(QStringLiteral("Excluir este registro?"), QStringLiteral("Atenção!")))
        return;
    // Totals and authorisation follow the deletion, so both see the order without the item.
    ExcluiItemAuxPed();
    MostraTotais();
    ChecaAutorizado(vSinal.toDouble(), DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat());
    BtnGravar->setEnabled(true);
}

void TFrmPed::BtnDescClick()
{
    // With a list total of zero there is nothing to take a discount from, and the dialog is not
    // opened.
    if (DM->AuxCtr[QStringLiteral("TOTALLISTA")].asFloat() == 0)
        return;
    TFrmDesc dlg(vCF, this);
    if (dlg.showModal() == nvx::ui::mrOk) {
        MostraTotais();
        // Set only after a confirmed dialog; a cancel leaves the earlier value.
        DescGeral = true;
    }
}

void TFrmPed::GridTitleClick(int coluna)
{
    // A column has to be translated to a dataset field, as the two orders may differ. Without a
    // model, or for a column with no field, the click is ignored.
    const int campo = modelo_ ? modelo_->fieldIndex(coluna) : -1;
    if (campo < 0)
        return;
    DM->AuxPed.setIndexFieldNames(DM->AuxPed.field(campo).name());
    // Sorting keeps no particular row in view, so the grid is taken back to the top.
    DM->AuxPed.first();
}

void TFrmPed::DBParcChange()
{
    // Runs on each keystroke: typing 12 stores 1 and then 12. An emptied box is skipped, so PARC
    // keeps its last value while the user retypes.
    const QString t = DBParc->text().trimmed();
    if (!DM || !DM->AuxCtr.active() || t.isEmpty())
        return;
    try {
        GravaCampoAuxCtr(QStringLiteral("PARC"), t, QStringLiteral("I"));
    } catch (const std::exception& e) {
        // Reported here because this runs as a slot, from which an exception must not escape.
        nvx::ui::error(QString::fromUtf8(e.what()));
    }
}

void TFrmPed::DBParcExit()
{
    // Sends the user back to the box until it holds a whole number.
    if (!Bib::EhInteiro(DBParc->text()))
        DBParc->setFocus();
}

void TFrmPed::BtnPesqClick()
{
    core::abreTela({QStringLiteral("TFrmPesq"), {{QString(), QStringLiteral("PesqDir"), false}}},
                   QStringLiteral("BtnPesqClick"));
    db::DataSet& lv = DM->LvEst;
    // Looked at after the search window has closed. The second window opens only when there are at
    // least two rows to compare.
    if (lv.active() && lv.recordCount() > 1) {
        core::PresetTela cons{QStringLiteral("TFrmCons"),
                              {{QString(), QStringLiteral("PesqDir"), false}, {QString(), QStringLiteral("vCF"), vCF}}};
        if (operacao_.vTipoCF == QLatin1String("FF"))
            cons.ajustes.push_back({QString(), QStringLiteral("MostraLista"), true});
        core::abreTela(cons, QStringLiteral("BtnPesqClick"));
    }
    // Closed on both paths, so a result does not remain open for the next search.
    lv.close();
}

void TFrmPed::Memo1Exit()
{
    // The screen's own writes to the memo block its signals: this is the user typing.
    BtnGravar->setEnabled(true);
}

// Adds quantity times unit weight over the items and stores the sum divided by 1000 with three
// decimals. Two units of 350 and one of 500 give 1200, stored as 1.2 in that format. PLIQ is
// written only if each item has a weight.
bool TFrmPed::CalcPesoLiq()
{
    db::DataSet& itens = DM->AuxPed;
    db::Query lv(&DM->connection());
    lv.setSql(QStringLiteral("select peso from livros where nbook=:nbook"));
    double soma = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        // The same query serves each item, so it is closed before its parameter changes and then
        // opened again.
        lv.close();
        lv.setParam(QStringLiteral("nbook"), itens[QStringLiteral("NBOOK")].asString());
        lv.open();
        const double peso = lv.isEmpty() ? 0 : lv[QStringLiteral("peso")].asFloat();
        // A product missing from livros and one with a weight of 0 are treated alike: the user is
        // told which one it is, and the calculation stops.
        if (peso == 0) {
            nvx::ui::showMessage(QStringLiteral("O produto ") + itens[QStringLiteral("NBOOK")].asString()
                                 + QStringLiteral(" - ") + itens[QStringLiteral("TITULO")].asString()
                                 + QStringLiteral("\restá sem peso cadastrado. Corrija ante de continuar"));
            itens.first();
            return false;
        }
        soma += itens[QStringLiteral("QTDE")].asInteger() * peso;
    }
    itens.first();
    GravaCampoAuxCtr(QStringLiteral("PLIQ"), formatNumber(soma / 1000, 3), QStringLiteral("F"));
    return true;
}

// True means that a problem was found. Zero counts as well as a negative quantity, and an order
// without items gives false.
bool TFrmPed::TemNegativo()
{
    db::DataSet& itens = DM->AuxPed;
    for (itens.first(); !itens.eof(); itens.next()) {
        if (itens[QStringLiteral("QTDE")].asInteger() < 1) {
            nvx::ui::showMessage(QStringLiteral("A quantidade não pode ser zerada ou negativa"));
            // Returns without moving the cursor, so the offending item stays the current row.
            return true;
        }
    }
    return false;
}

} // namespace nvx::sales
