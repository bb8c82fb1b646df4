/*
 * Shows one recorded order and offers it for printing and e-mail. Carrega does the work each time
 * the form is shown: it fills the party labels from DM->CF, copies the items of the table named in
 * vNomeArq into the shared list AUXPEDFF, adds up the quantities by write-off mark and reads the
 * notes from ctrped. The print and e-mail buttons query nothing themselves: they reuse the labels,
 * Memo1 and AUXPEDFF as Carrega left them. The caller must therefore set vNomeArq and vOP, open
 * the party and set the context's vNPED before showing the form.
 */
#include "orders/tfrmvisresped.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "exchange/tfrmsincapi.h"
#include "mail/tfrmemail.h"
#include "orders/camposrelatorio.h"
#include "orders/reversaoitem.h"
#include "orders/tfrmrvisresped.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::orders {

using nvx::core::DM;

namespace {

// Positions of the grid's columns, in the same order as the setColumns list in the constructor. A
// column added or moved in one must be changed in the other, or Carrega would widen and reveal the
// wrong ones.
enum Coluna { ColNbook, ColShortn, ColTitulo, ColFilial, ColQtde, ColPrLista, ColDesconto, ColVlVenda, ColQtBaixa, ColSt };

// Gives a trimmed field of the current party, or an empty text when DM->CF is closed or at its
// end, so the labels can be put together without a party.
QString daParte(const char* coluna)
{
    return DM->CF.active() && !DM->CF.eof() ? DM->CF[QString::fromLatin1(coluna)].asString().trimmed() : QString();
}

} // namespace

TFrmVisResPed::TFrmVisResPed(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmVisResPed"));
    setWindowTitle(QStringLiteral("Visualização de Pedido/Reserva"));
    resize(800, 560);
    auto* v = new QVBoxLayout(this);
    auto* cab = new QGridLayout;
    lblOP = core::CriaRotulo(this, "lblOP");
    LblNPed = core::CriaRotulo(this, "LblNPed");
    lblData = core::CriaRotulo(this, "lblData");
    LblCliente = core::CriaRotulo(this, "LblCliente");
    LblEndereco = core::CriaRotulo(this, "LblEndereco");
    LblContato = core::CriaRotulo(this, "LblContato");
    LblCGC = core::CriaRotulo(this, "LblCGC");
    cab->addWidget(lblOP, 0, 0);
    cab->addWidget(LblNPed, 0, 1);
    cab->addWidget(lblData, 0, 2);
    cab->addWidget(LblCliente, 1, 0, 1, 3);
    cab->addWidget(LblEndereco, 2, 0, 1, 3);
    cab->addWidget(LblContato, 3, 0, 1, 2);
    cab->addWidget(LblCGC, 3, 2);
    v->addLayout(cab);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setToolTip(QStringLiteral("Itens Pedidos/Reservados"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid looks straight at the shared AUXPEDFF, so whatever else refills that list changes
    // what this window shows.
    auto* modelo = new db::DataSetModel(&DM->AUXPEDFF, Grid);
    modelo->setColumns({QStringLiteral("NBOOK"), QStringLiteral("SHORTN"), QStringLiteral("TITULO"), QStringLiteral("FILIAL"),
                        QStringLiteral("QTDE"), QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"),
                        QStringLiteral("VLVENDA"), QStringLiteral("QTBAIXA"), QStringLiteral("ST")},
                       {QStringLiteral("Código"), QStringLiteral("Editora"), QStringLiteral("Título"), QStringLiteral("Fil"),
                        QStringLiteral("Qtde"), QStringLiteral("Pr Lista"), QStringLiteral("Desc"), QStringLiteral("Valor"),
                        QStringLiteral("Baixa"), QStringLiteral("ST")});
    Grid->setModel(modelo);
    // The branch starts hidden; Carrega reveals it for PEDFOR.
    Grid->setColumnHidden(ColFilial, true);
    v->addWidget(Grid, 1);
    auto* rodape = new QGridLayout;
    int col = 0;
    // Each entry holds a caption, an object name and the address of the member that receives the
    // value label. Caption and value take neighbouring cells of one row, so the five pairs fill
    // columns 0 to 9.
    for (auto [rotulo, nome, campo] : {std::tuple{"Qtde Ped:", "TQtde", &TQtde}, std::tuple{"Valor Ped:", "Total", &Total},
                                       std::tuple{"Canc/Esgotado:", "TNat", &TNat}, std::tuple{"Reservado:", "TRes", &TRes},
                                       std::tuple{"Faturado:", "TFat", &TFat}}) {
        // The joined name is a temporary that lives until the end of this statement, long enough
        // for the call to read it.
        rodape->addWidget(core::CriaRotulo(this, (std::string("Lbl") + nome).c_str(), rotulo), 0, col++);
        *campo = core::CriaRotulo(this, nome);
        rodape->addWidget(*campo, 0, col++);
    }
    v->addLayout(rodape);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Observações do Pedido/Reserva"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(70);
    v->addWidget(Memo1);
    // The buttons stand at fixed places: the expedition screen moves "&Sair" left.
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFixedHeight(40);
    BtnImp = core::CriaBotao(painel, "BtnImp", "Imprimi&r", 7, "Imprime o pedido");
    BtnEmail = core::CriaBotao(painel, "BtnEmail", "&Email", 0, "Envia o pedido por e-mail");
    BtnSair = core::CriaBotao(painel, "BtnSair", "&Sair", 11, "Sai da Rotina");
    BtnImp->setGeometry(235, 4, 110, 32);
    BtnEmail->setGeometry(355, 4, 110, 32);
    BtnSair->setGeometry(475, 4, 110, 32);
    v->addWidget(painel);
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnSair, [this] { close(); });
    core::LISTA_IMAGENS(this);
}

// Read from the operation context at each call and not kept, so printing or e-mailing uses the
// number the context holds at that moment.
int TFrmVisResPed::nped() const
{
    return core::contexto().vNPED;
}

// Reduces the stored mark to the letter shown: blank stays blank, "C" and "0" both become "C", "E"
// and "R" pass unchanged, and any other mark shows as "F".
QString TFrmVisResPed::StatusItem(const QString& baixa)
{
    const QString b = baixa.trimmed();
    if (b.isEmpty())
        return {};
    if (b == QLatin1String("C") || b == QLatin1String("0"))
        return QStringLiteral("C");
    if (b == QLatin1String("E") || b == QLatin1String("R"))
        return b;
    return QStringLiteral("F");
}

// Loading waits until the form is shown because vNomeArq is a public member that is still empty
// while the constructor runs.
void TFrmVisResPed::formShow()
{
    TFrmBase::formShow();
    Carrega();
}

// The party labels are filled before the table name is checked, so they appear even when the name
// is not one of the four and the method returns without touching items, totals or notes.
void TFrmVisResPed::Carrega()
{
    LblCliente->setText(daParte("CODIGO") + QStringLiteral(" - ") + daParte("NOME"));
    LblEndereco->setText(daParte("ENDERECO") + QLatin1Char(' ') + daParte("NUM") + QLatin1Char(' ') + daParte("COMPLEMENTO")
                         + QStringLiteral("  ") + daParte("CEP") + QStringLiteral("  ") + daParte("CIDADE")
                         + QStringLiteral("  ") + daParte("ESTADO"));
    LblContato->setText(daParte("CONTATO") + QStringLiteral("  ") + daParte("tel"));
    LblCGC->setText(daParte("CGC"));
    // The item table is one of four: never a name from elsewhere in the statement.
    const QString tabela = vNomeArq.toUpper();
    if (tabela != QLatin1String("RESERVA") && tabela != QLatin1String("PEDFOR") && tabela != QLatin1String("PEDFIL")
        && tabela != QLatin1String("ORC"))
        return;
    const bool pedfor = tabela == QLatin1String("PEDFOR");
    if (pedfor) {
        Grid->setColumnWidth(ColTitulo, 360);
        Grid->setColumnHidden(ColFilial, false);
    }
    db::MemDataSet& ax = DM->AUXPEDFF;
    // The list is prepared before the first append; the grid and the printed report both read the
    // rows loaded here.
    ax.createDataSet();
    // Every item with its product in one statement.
    db::Query q(&DM->connection());
    // The left join keeps an item whose product is no longer in livros; its description is then
    // built from empty texts. The table name goes into the text because a bound parameter can only
    // stand for a value.
    q.setSql(QStringLiteral("select i.nbook, i.filial, i.qtde, i.prlista, i.prunit, i.qtbaixa, i.shortn, i.baixa,"
                            " l.author, l.title, l.edition, l.ano, l.isbn1 from %1 i left join livros l on l.nbook=i.nbook"
                            " where i.nped=:nped order by i.nreg")
                 .arg(tabela.toLower()));
    q.setParam(QStringLiteral("nped"), nped());
    q.open();
    int qtde = 0, nat = 0, res = 0, fat = 0;
    Currency valor;
    bool algum = false;
    for (; !q.eof(); q.next()) {
        algum = true;
        const int n = q[QStringLiteral("qtde")].asInteger();
        const Currency prlista = q[QStringLiteral("prlista")].asCurrency(), prunit = q[QStringLiteral("prunit")].asCurrency();
        const QString baixa = q[QStringLiteral("baixa")].asString().trimmed();
        ax.append();
        ax[QStringLiteral("NBOOK")] = q[QStringLiteral("nbook")].asString();
        ax[QStringLiteral("FILIAL")] = q[QStringLiteral("filial")].asString();
        ax[QStringLiteral("TITULO")] =
            Bib::MontaDescricao(q[QStringLiteral("author")].asString(), q[QStringLiteral("title")].asString(),
                                q[QStringLiteral("edition")].asString(), q[QStringLiteral("ano")].asString());
        ax[QStringLiteral("QTDE")] = n;
        ax[QStringLiteral("PRLISTA")] = prlista.toDouble();
        ax[QStringLiteral("PRUNIT")] = prunit.toDouble();
        ax[QStringLiteral("DESCONTO")] = DescontoItem(prlista, prunit);
        // The value uses the unit price, not the list price: 3 at 20.00 gives 60.00. The product
        // is made in Currency and becomes a double only when stored in the field.
        ax[QStringLiteral("VLVENDA")] = (prunit * qint64(n)).toDouble();
        ax[QStringLiteral("QTBAIXA")] = q[QStringLiteral("qtbaixa")].asInteger();
        ax[QStringLiteral("SHORTN")] = q[QStringLiteral("shortn")].asString();
        ax[QStringLiteral("ISBN")] = q[QStringLiteral("isbn1")].asString();
        ax[QStringLiteral("ST")] = StatusItem(baixa);
        ax.post();
        qtde += n;
        valor += prunit * qint64(n);
        // Counts by the raw mark, not by the letter from StatusItem. Blank items enter the ordered
        // quantity alone, so the three sums need not reach it: 5 blank, 2 marked "C" and 3 marked
        // "F" give 10 ordered, 2 cancelled or sold out, 0 reserved and 3 invoiced.
        if (baixa == QLatin1String("C") || baixa == QLatin1String("E") || baixa == QLatin1String("0"))
            nat += n;
        else if (baixa == QLatin1String("R"))
            res += n;
        else if (baixa == QLatin1String("F"))
            fat += n;
    }
    q.close();
    // Appending leaves the list on its last row; this goes back to the first item.
    ax.first();
    // An order without items shows an empty quantity instead of 0, while the other totals show
    // zero.
    TQtde->setText(algum ? QString::number(qtde) : QString());
    Total->setText(Bib::FormataNumero("###,##0.00", valor.toDouble()));
    TNat->setText(QString::number(nat));
    TRes->setText(QString::number(res));
    TFat->setText(QString::number(fat));

    // The same query object now runs a second statement, so the order number is bound again.
    q.setSql(QStringLiteral("select obs, narq, usuario, dtped, hora, cliforn from ctrped where nped=:nped"));
    q.setParam(QStringLiteral("nped"), nped());
    q.open();
    // An order with no ctrped row gets empty notes, and the supplier's line below is skipped too.
    Memo1->setPlainText(q.isEmpty() ? QString() : q[QStringLiteral("obs")].asString());
    // The number under which an online supplier took the order.
    if (pedfor && !q.isEmpty() && core::principal().UsaEstFornecedor && exchange::FrmSincAPI
        && q[QStringLiteral("narq")].asInteger() > 0 && exchange::FrmSincAPI->FornecedorOnLine(daParte("CODIGO")))
        Memo1->appendPlainText(QStringLiteral("#Pedido Fornecedor: ") + q[QStringLiteral("narq")].asString()
                               + QStringLiteral(" Usuário: ") + q[QStringLiteral("usuario")].asString().trimmed()
                               + QStringLiteral(" - ") + formatShortDate(q[QStringLiteral("dtped")].asDateTime().date())
                               + QLatin1Char(' ') + q[QStringLiteral("hora")].asString().trimmed());
}

void TFrmVisResPed::BtnImpClick()
{
    // The flag turns on the branch column, matching the grid, which also shows it for PEDFOR
    // alone.
    TFrmRVisResPed r(vNomeArq.toUpper() == QLatin1String("PEDFOR"), this);
    int copias = 1;
    // An empty printer name ends the method before anything is printed; copias goes in as 1 and
    // comes back with the number chosen.
    if (ui::ui().choosePrinter(QStringLiteral("Imprimir"), r.printerName(), &copias).isEmpty())
        return;
    r.QR.title = r.windowTitle();
    r.QR.copies = copias;
    // These members are bound to the layout by address, so they have to be filled before
    // MostraRelatorio.
    r.Tit = r.windowTitle();
    r.titulo = QStringLiteral("Nº: ") + QString::number(nped());
    r.DtEmissao = QStringLiteral("Data: ") + lblData->text();
    r.ENDERECO = daParte("ENDERECO") + QLatin1Char(' ') + daParte("NUM") + QLatin1Char(' ') + daParte("COMPLEMENTO")
                 + QLatin1Char(' ') + daParte("CIDADE") + QLatin1Char(' ') + daParte("ESTADO");
    // Takes the notes as displayed, including the supplier's order line that Carrega may have
    // added.
    r.Memo = Memo1->toPlainText();
    r.Faturado = TFat->text();
    r.Nat = TNat->text();
    // The totals are copied from the labels, so the paper shows the same figures as the screen.
    r.Qtde = TQtde->text();
    r.vltotal = Total->text();
    // The current row may be anywhere in the list by now, so it is put back on the first item
    // before printing.
    DM->AUXPEDFF.first();
    MostraRelatorio(r);
}

void TFrmVisResPed::BtnEmailClick()
{
    mail::TFrmEmail e(this);
    // Only the letter "R" is labelled as a reservation; the subject below says "Pedido" in both
    // cases.
    e.LblOp->setText(vOP == QLatin1String("R") ? QStringLiteral("Reserva:") : QStringLiteral("Pedido:"));
    e.LblDescricao->setText(QString::number(nped()) + QStringLiteral("  ") + lblData->text() + QStringLiteral(" - ")
                            + daParte("NOME"));
    e.EdAssunto->setText(QStringLiteral("Pedido ") + QString::number(nped()) + QStringLiteral(" - ")
                         + DM->Empr[QStringLiteral("NOME")].asString().trimmed());
    e.MemoEmail->setPlainText(Memo1->toPlainText());
    e.TitLayout->hide();
    e.Layout->hide();
    // Back to the first item before the body is made, and the body is made before showModal so
    // that the form opens with it ready.
    DM->AUXPEDFF.first();
    e.Corpo_AtPedido();
    e.showModal();
}

} // namespace nvx::orders
