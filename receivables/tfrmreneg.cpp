/*
 * Lets a user renegotiate and reissue a customer's open boletos: choosing a customer loads the
 * open rows of movfin into the in-memory dataset Fin, and the grid, the interest buttons and the
 * marks work on that copy. Storage changes when marked rows are issued, when they are exchanged
 * for an agreement, or when a collection note is saved. The IMP field carries the state of a row,
 * "S" for marked and "I" for issued, and vltotal follows the sum of VLTOTAL over the marked rows.
 * The customer record comes from the shared DM->Clientes, so a lookup has to succeed before its
 * fields are read. After an agreement the list is loaded again, while after an issue the rows are
 * updated in place.
 */
#include "receivables/tfrmreneg.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_pastas.h"
#include "core/bib/bib_sql.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/configboleto.h"
#include "receivables/entradafatpos.h"
#include "receivables/pagadorboleto.h"
#include "receivables/renegociacao.h"
#include "receivables/tfrmjuros.h"
#include "receivables/utilboletos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;
using db::FieldType;

namespace {

const QString kAtencaoReneg = QStringLiteral("Atenção!");

// The list's grid: the mark as a picture, money with two decimals, and only the
// payment date, the bank/carteira and the fine and interest editable.
class GradeReneg : public QIdentityProxyModel {
public:
    // The source model is kept with its own type as well, because the field names and the dataset
    // behind it cannot be reached through the general model interface.
    GradeReneg(db::DataSetModel* fonte, QObject* parent) : QIdentityProxyModel(parent), fonte_(fonte)
    {
        setSourceModel(fonte);
    }
    // Turns a view column into the name of its dataset field, so the rules below hold if the
    // columns are reordered. A column with no field gives an empty name, which matches none of the
    // rules and falls through to the default handling.
    QString campo(const QModelIndex& i) const
    {
        const int f = fonte_->fieldIndex(i.column());
        return f >= 0 ? fonte_->dataSet()->field(f).name() : QString();
    }
    // Editing is first taken away from the whole row and then given back by field name. VLTOTAL
    // has to stay out of the list because it is calculated from VLVENCTO and VLACRESC.
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        const QString c = campo(i);
        Qt::ItemFlags f = QIdentityProxyModel::flags(i) & ~Qt::ItemIsEditable;
        if (c == QLatin1String("DTPGTO") || c == QLatin1String("BANCO") || c == QLatin1String("VLACRESC"))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        const QString c = campo(i);
        db::DataSet& ds = *fonte_->dataSet();
        // VisImp is a placeholder column that is not filled by the loader. Its picture is derived
        // from IMP of the same row, and the display text is blanked so that nothing is drawn
        // beside the image. The value is read by row number, since painting touches rows other
        // than the current one.
        if (c == QLatin1String("VisImp")) {
            if (role != Qt::DecorationRole)
                return role == Qt::DisplayRole ? QVariant() : QIdentityProxyModel::data(i, role);
            const QString imp = ds.valueAt(i.row(), ds.fieldByName(QStringLiteral("IMP")).index()).toString();
            return imp == QLatin1String("S") ? QVariant(core::ImagemSN(0))
                   : imp == QLatin1String("I") ? QVariant(core::ImagemSN(2))
                                               : QVariant();
        }
        if (c == QLatin1String("VLVENCTO") || c == QLatin1String("VLACRESC") || c == QLatin1String("VLTOTAL")) {
            // Only the displayed text is formatted. The edit role still yields the raw number, so
            // the editor of VLACRESC does not have to parse a formatted amount.
            if (role == Qt::DisplayRole)
                return formatMoney(QIdentityProxyModel::data(i, Qt::EditRole).toDouble(), 2);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QIdentityProxyModel::data(i, role);
    }

private:
    db::DataSetModel* fonte_;
};

QPushButton* botaoReneg(QWidget* pai, const char* nome, const char* texto, int x, const char* dica = nullptr)
{
    QPushButton* b = core::CriaBotao(pai, nome, texto, 0, dica);
    // In a Qt dialog an auto-default button can be pressed by the Enter key, which this screen
    // uses in the customer field to load a customer.
    b->setAutoDefault(false);
    b->setGeometry(x, 8, 80, 25);
    return b;
}

// Brings an instalment number to two digits, so "3" becomes "03". COMPL is text and part of the
// index of Fin, and without the zero "10" would sort before "3". The document numbers built at
// issue use the same form.
QString complDoisDigitos(const QString& compl_)
{
    return Bib::AlinhaDireita(compl_.trimmed(), 2, QLatin1Char('0'));
}

} // namespace

TFrmReneg::TFrmReneg(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmReneg"));
    setWindowTitle(QStringLiteral("Crediário"));
    LblProcesso->setText(QStringLiteral("Renegociação/Cobrança"));
    resize(980, 620);

    // One column of the in-memory list. The size is the text length for String fields and stays 0
    // for the other types.
    struct CampoReneg {
        const char* nome;
        FieldType tipo;
        int tamanho;
    };
    for (const CampoReneg& c :
         {CampoReneg{"NPED", FieldType::Integer, 0},     CampoReneg{"DTLCTO", FieldType::Date, 0},
          CampoReneg{"VLPGTO", FieldType::Currency, 0},  CampoReneg{"NDOCTO", FieldType::String, 16},
          CampoReneg{"DTPGTO", FieldType::Date, 0},      CampoReneg{"IMP", FieldType::String, 1},
          CampoReneg{"NROBANCO", FieldType::String, 20}, CampoReneg{"DESCRICAO", FieldType::String, 70},
          CampoReneg{"CLIFORN", FieldType::String, 8},   CampoReneg{"COMPL", FieldType::String, 5},
          CampoReneg{"BANCO", FieldType::String, 7},     CampoReneg{"DT_DOCTO", FieldType::DateTime, 0},
          CampoReneg{"VENDEDOR", FieldType::String, 10}, CampoReneg{"COMISSAO", FieldType::Float, 0},
          CampoReneg{"SERIE", FieldType::String, 3},     CampoReneg{"FILIAL", FieldType::String, 3},
          CampoReneg{"FPG", FieldType::String, 2},       CampoReneg{"DTVENCTO", FieldType::Date, 0},
          CampoReneg{"VLVENCTO", FieldType::Currency, 0}, CampoReneg{"BAIXA", FieldType::String, 1},
          CampoReneg{"REM", FieldType::Integer, 0},      CampoReneg{"GRUPO", FieldType::Integer, 0},
          CampoReneg{"VLDESC", FieldType::Currency, 0},  CampoReneg{"TIPO", FieldType::String, 1},
          CampoReneg{"DC", FieldType::String, 1},        CampoReneg{"CONTA", FieldType::String, 9},
          CampoReneg{"CCUSTO", FieldType::String, 6},    CampoReneg{"VLACRESC", FieldType::Currency, 0},
          CampoReneg{"CAIXA", FieldType::String, 2},     CampoReneg{"TPNF", FieldType::String, 2},
          CampoReneg{"NF", FieldType::Integer, 0},       CampoReneg{"RET", FieldType::Integer, 0},
          CampoReneg{"NREGEXT", FieldType::LargeInt, 0}, CampoReneg{"VisImp", FieldType::String, 1},
          // What the stored row held when listed: a reissue or an agreement writes
          // only over a row still so.
          CampoReneg{"VLLIDO", FieldType::Currency, 0},  CampoReneg{"NROLIDO", FieldType::String, 20},
          CampoReneg{"DTPGTOLIDO", FieldType::Date, 0},  CampoReneg{"REM_BANCO", FieldType::Boolean, 0},
          CampoReneg{"NOMINAL", FieldType::String, 10}})
        Fin.addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    Fin.addCalcField(QStringLiteral("VLTOTAL"), FieldType::Currency);
    // The total of a row is derived, so changing VLACRESC is enough to change it: a base of 100.00
    // with 5.00 of fine and interest gives 105.00. Code that alters a row must therefore write
    // VLVENCTO or VLACRESC, not VLTOTAL.
    Fin.onCalcFields = [](db::DataSet& f) {
        f[QStringLiteral("VLTOTAL")] = f[QStringLiteral("VLVENCTO")].asCurrency() + f[QStringLiteral("VLACRESC")].asCurrency();
    };
    // Remembers the total of the row before the change, for afterPost to work out the difference.
    // One variable is enough because a dataset edits one record at a time.
    Fin.beforeEdit = [this](db::DataSet& f) { TotalAnt = f[QStringLiteral("VLTOTAL")].asCurrency(); };
    Fin.afterPost = [this](db::DataSet& f) {
        // Grid edits of a marked row keep the total of the marked rows right.
        if (f[QStringLiteral("IMP")].asString() == QLatin1String("S")) {
            vltotal += f[QStringLiteral("VLTOTAL")].asCurrency() - TotalAnt;
            TotalAnt = f[QStringLiteral("VLTOTAL")].asCurrency();
            mostraTotal();
        }
    };
    // The list is ordered by order number and instalment. Loops that edit rows while walking with
    // next() depend on leaving these two fields alone, since a change to them can move the row
    // within the order.
    Fin.setIndexFieldNames(QStringLiteral("NPED;COMPL"));
    Fin.createDataSet();

    auto* topo = new QWidget(this);
    topo->setMinimumHeight(48);
    core::CriaRotulo(topo, "", "Cliente", QRect(8, 0, 80, 16));
    DBCF = new QLineEdit(topo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setGeometry(8, 16, 80, 22);
    BtnCF = core::CriaBotao(topo, "BtnCF", "&C");
    BtnCF->setAutoDefault(false);
    BtnCF->setGeometry(90, 16, 24, 22);
    BtnLimpaCli = core::CriaBotao(topo, "BtnLimpaCli", "&Limpar");
    BtnLimpaCli->setAutoDefault(false);
    BtnLimpaCli->setGeometry(118, 16, 64, 22);
    LblCF = core::CriaRotulo(topo, "LblCF", "", QRect(190, 19, 330, 16));
    SPCCRED = core::CriaRotulo(topo, "SPCCRED", "", QRect(530, 19, 200, 16));
    SPCCRED->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LblAtendente = core::CriaRotulo(topo, "LblAtendente", "", QRect(740, 19, 220, 16));
    LblAtendente->setStyleSheet(QStringLiteral("color: red"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TbsBoletos = new QWidget;
    TbsBoletos->setObjectName(QStringLiteral("TbsBoletos"));
    auto* layBol = new QVBoxLayout(TbsBoletos);
    auto* cab = new QWidget(TbsBoletos);
    cab->setMinimumHeight(110);
    core::CriaRotulo(cab, "", "Bco/Carteira", QRect(0, 0, 100, 16));
    DBSetBol = new QComboBox(cab);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    DBSetBol->setGeometry(0, 16, 190, 22);
    LblSetBol = core::CriaRotulo(cab, "LblSetBol", "", QRect(198, 19, 300, 16));
    TitLayout = core::CriaRotulo(cab, "TitLayout", "Layout", QRect(520, 0, 100, 16));
    CBLayout = new QComboBox(cab);
    CBLayout->setObjectName(QStringLiteral("CBLayout"));
    // The first item becomes current as soon as it is added, so "Padrão" is the layout handed to
    // the issue when the box is hidden further down.
    CBLayout->addItems({QStringLiteral("Padrão"), QStringLiteral("Carnê")});
    CBLayout->setGeometry(520, 16, 120, 22);
    core::CriaRotulo(cab, "", "Instruções", QRect(0, 42, 100, 16));
    Memo1 = new QPlainTextEdit(cab);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 58, 640, 50);
    layBol->addWidget(cab);
    DBGrid1 = new QTableView(TbsBoletos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes para Marcar/Desmarcar o Boleto"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A single selected row matches the single current record of Fin, on which the double click
    // and the interest button act.
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it marks and unmarks the row. An
    // editor opens with the edit key or with a click on a row already selected.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    auto* modelo = new db::DataSetModel(&Fin, DBGrid1);
    modelo->setEditable(true);
    modelo->setColumns({QStringLiteral("NPED"), QStringLiteral("COMPL"), QStringLiteral("NDOCTO"), QStringLiteral("DTVENCTO"),
                        QStringLiteral("DTPGTO"), QStringLiteral("BANCO"), QStringLiteral("NROBANCO"), QStringLiteral("VLVENCTO"),
                        QStringLiteral("VLACRESC"), QStringLiteral("VLTOTAL"), QStringLiteral("VisImp")},
                       {QStringLiteral("NPED"), QStringLiteral("Parc"), QStringLiteral("NDOCTO"), QStringLiteral("Dt Vencto"),
                        QStringLiteral("Dt Pagto"), QStringLiteral("Banco"), QStringLiteral("Boleto"),
                        QStringLiteral("Valor Base"), QStringLiteral("Juros+Multa"), QStringLiteral("Valor Total"),
                        QStringLiteral("Imp")});
    // The proxy goes between the dataset model and the view, and must be set before the selection
    // model is used below, because setModel gives the view a new one.
    DBGrid1->setModel(new GradeReneg(modelo, DBGrid1));
    layBol->addWidget(DBGrid1, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(core::CriaRotulo(TbsBoletos, "", "Total"));
    Total = core::CriaRotulo(TbsBoletos, "Total", "0,00");
    Total->setMinimumWidth(100);
    Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape->addWidget(Total);
    layBol->addLayout(rodape);
    PageControl1->addTab(TbsBoletos, QStringLiteral("Boletos"));

    TbsObs = new QWidget;
    TbsObs->setObjectName(QStringLiteral("TbsObs"));
    auto* layObs = new QVBoxLayout(TbsObs);
    PgObs = new QTabWidget(TbsObs);
    PgObs->setObjectName(QStringLiteral("PgObs"));
    TbsHistorico = new QWidget;
    TbsHistorico->setObjectName(QStringLiteral("TbsHistorico"));
    auto* layHist = new QVBoxLayout(TbsHistorico);
    Memo2 = new QPlainTextEdit(TbsHistorico);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    layHist->addWidget(Memo2);
    PgObs->addTab(TbsHistorico, QStringLiteral("Histórico"));
    TbsNovaObs = new QWidget;
    TbsNovaObs->setObjectName(QStringLiteral("TbsNovaObs"));
    auto* layNova = new QVBoxLayout(TbsNovaObs);
    Memo3 = new QPlainTextEdit(TbsNovaObs);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    layNova->addWidget(Memo3, 1);
    auto* botoesObs = new QHBoxLayout;
    BtnGravar = core::CriaBotao(TbsNovaObs, "BtnGravar", "&Gravar");
    BtnLimpar = core::CriaBotao(TbsNovaObs, "BtnLimpar", "&Limpar");
    botoesObs->addStretch();
    botoesObs->addWidget(BtnGravar);
    botoesObs->addWidget(BtnLimpar);
    layNova->addLayout(botoesObs);
    PgObs->addTab(TbsNovaObs, QStringLiteral("Nova Observação"));
    layObs->addWidget(PgObs);
    PageControl1->addTab(TbsObs, QStringLiteral("Observações"));

    // The buttons of the base keep their places; the others go beside them.
    BtnTodos = botaoReneg(Panel1, "BtnTodos", "&Todos", 8);
    BtnJuros = botaoReneg(Panel1, "BtnJuros", "&Juros", 92, "Incluir Juros/Desconto para o boleto");
    BtnJurosCli = botaoReneg(Panel1, "BtnJurosCli", "&Juros", 176, "Incluir Juros/Desconto para todos os boletos");
    BtnAcordo = botaoReneg(Panel1, "BtnAcordo", "&Acordo", 260);
    BtnCadCli = botaoReneg(Panel1, "BtnCadCli", "&Cadastro", 344);
    BtnVis->move(428, BtnVis->y());
    BtnImp->move(512, BtnImp->y());
    BtnEmail = botaoReneg(Panel1, "BtnEmail", "&Email", 596);
    BtnSair->move(680, BtnSair->y());

    // The cast relies on the base form having a vertical box layout. The three insertions count
    // from the top and depend on their order: the spacing takes position 0, the customer bar 1 and
    // the tabs 2, which pushes whatever the base had placed there downwards.
    auto* raiz = static_cast<QVBoxLayout*>(layout());
    raiz->insertSpacing(0, 34);
    raiz->insertWidget(1, topo);
    raiz->insertWidget(2, PageControl1, 1);

    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnLimpaCli, [this] { BtnLimpaCliClick(); });
    Liga(BtnTodos, [this] { BtnTodosClick(); });
    Liga(BtnJuros, [this] { BtnJurosClick(); });
    Liga(BtnJurosCli, [this] { BtnJurosCliClick(); });
    Liga(BtnAcordo, [this] { BtnAcordoClick(); });
    Liga(BtnCadCli, [this] { BtnCadCliClick(); });
    Liga(BtnImp, [this] { BtnImpClick(BtnImp); });
    Liga(BtnEmail, [this] { BtnImpClick(BtnEmail); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    // Enter in the customer field loads the typed code, while merely leaving the field does
    // nothing.
    connect(DBCF, &QLineEdit::returnPressed, this, [this] { core::Protegido([this] { DBCFKeyPress(); }); });
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this] { core::Protegido([this] { DBSetBolChange(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { DBGrid1DblClick(); }); });
    // Keeps the record of Fin on the row selected in the grid. Rows count from 0 and records from
    // 1, so row 0 is record 1. The comparison avoids moving the dataset when it is already there.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && Fin.recNo() != i.row() + 1)
            Fin.setRecNo(i.row() + 1);
    });

    // The settings rows of the working branch, with their rates.
    db::Query setbol(&DM->connection());
    setbol.setSql(QStringLiteral("select codigo, nome, conta, diasprot, juros, multa from configbol where filial=:filial"
                                 " order by codigo"));
    setbol.setParam(QStringLiteral("filial"), core::principal().vFilial);
    setbol.open();
    // Adding the first item to an empty combo box selects it and would run DBSetBolChange. The
    // blocker lives until the end of the constructor, so the reset to no selection is silent too.
    const QSignalBlocker quieto(DBSetBol);
    for (setbol.first(); !setbol.eof(); setbol.next()) {
        const QString codigo = setbol[QStringLiteral("CODIGO")].asString().trimmed();
        DBSetBol->addItem(codigo + QStringLiteral(" - ") + setbol[QStringLiteral("NOME")].asString().trimmed(),
                          QVariantList{codigo, setbol[QStringLiteral("NOME")].asString().trimmed(),
                                       setbol[QStringLiteral("CONTA")].asString().trimmed(),
                                       setbol[QStringLiteral("DIASPROT")].asInteger(), setbol[QStringLiteral("JUROS")].asFloat(),
                                       setbol[QStringLiteral("MULTA")].asFloat()});
    }
    // Starts with no bank chosen, so that issuing demands a deliberate choice or one taken from
    // the customer's record.
    DBSetBol->setCurrentIndex(-1);
    // The layout choice is shown only to installations whose base row has the carne flag set.
    const bool carne = db::Field::toBool(DM->connection().scalar(QStringLiteral("select carne from base")));
    TitLayout->setVisible(carne);
    CBLayout->setVisible(carne);
    vltotal = Currency();
    LISTA_IMAGENS(this);
}

// Defaulted here, where utilboletos.h is included, because destroying the unique_ptr boletos_
// needs the complete type.
TFrmReneg::~TFrmReneg() = default;

void TFrmReneg::formShow()
{
    TFrmModFiltro::formShow();
    // Creates the boleto helper as the form opens instead of at the first issue. The result is not
    // needed here.
    facade();
    Bib::EditaAxLkp();
}

void TFrmReneg::formClose()
{
    // The helper lasts as long as the form is open. A later use goes through facade(), which
    // builds a new one.
    boletos_.reset();
    TFrmModFiltro::formClose();
}

// The single way to reach the boleto helper: it is created on first demand and owned by boletos_,
// so callers must not keep the reference beyond formClose.
TFrmUtilBoletos& TFrmReneg::facade()
{
    if (!boletos_)
        boletos_ = std::make_unique<TFrmUtilBoletos>(this);
    return *boletos_;
}

// Gives the code of the chosen bank settings, or an empty string when none is chosen, which
// BtnImpClick takes as a reason to stop.
QString TFrmReneg::codigoSetBol() const
{
    return DBSetBol->currentIndex() < 0 ? QString() : DBSetBol->currentData().toList().value(0).toString();
}

// Selects the settings row with the given code. An unknown code leaves the present choice as it
// is. When the index does change, the combo's signal runs DBSetBolChange, which rewrites the
// instructions.
void TFrmReneg::escolheSetBol(const QString& codigo)
{
    for (int i = 0; i < DBSetBol->count(); ++i) {
        if (DBSetBol->itemData(i).toList().value(0).toString() == codigo.trimmed()) {
            DBSetBol->setCurrentIndex(i);
            return;
        }
    }
}

// Reads the interest and fine rates of the chosen bank, or of the first one in the list when none
// is chosen. With an empty list it returns false and leaves both outputs untouched, which is why
// the callers start them at zero.
bool TFrmReneg::taxas(double* juros, double* multa) const
{
    const int i = DBSetBol->currentIndex() >= 0 ? DBSetBol->currentIndex() : 0;
    if (i >= DBSetBol->count())
        return false;
    const QVariantList s = DBSetBol->itemData(i).toList();
    *juros = s.value(4).toDouble();
    *multa = s.value(5).toDouble();
    return true;
}

void TFrmReneg::DBSetBolChange()
{
    if (DBSetBol->currentIndex() < 0)
        return;
    const QVariantList s = DBSetBol->currentData().toList();
    LblSetBol->setText(s.value(1).toString() + QStringLiteral("  Conta: ") + s.value(2).toString());
    // The instructions belong to the chosen bank, so text typed by the user is dropped on a
    // change. With 5 protest days the memo reads "SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO.";
    // with 0 it stays empty.
    Memo1->clear();
    if (s.value(3).toInt() > 0)
        Memo1->setPlainText(QStringLiteral("SUJEITO A PROTESTO APÓS ") + QString::number(s.value(3).toInt())
                            + QStringLiteral(" DIAS DO VENCIMENTO."));
}

void TFrmReneg::mostraTotal()
{
    Total->setText(Bib::FormataNumero("###,##0.00", vltotal.toDouble()));
}

void TFrmReneg::BtnCFClick()
{
    const QVariantMap escolhido =
        core::escolheEmTela({QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this,
                            QStringLiteral("BtnCFClick"));
    if (escolhido.isEmpty())
        return;
    // A customer picked from the search screen also brings his preferred bank, whereas a typed
    // code keeps the bank already chosen.
    carregaCliente(escolhido.value(QStringLiteral("CODIGO")).toString().trimmed(), true);
}

void TFrmReneg::DBCFKeyPress()
{
    const QString codigo = DBCF->text().trimmed();
    if (!codigo.isEmpty())
        carregaCliente(codigo, false);
}

// Loads one customer into the screen. AchaCliente leaves the record in DM->Clientes, which the
// steps below read. When the code is not found the method stops before touching the fields, so the
// screen stays as it was.
void TFrmReneg::carregaCliente(const QString& codigo, bool comSetBol)
{
    if (!Bib::AchaCliente(QStringLiteral("C"), codigo)) {
        ui::showMessage(QStringLiteral("Cliente não encontrado"));
        return;
    }
    db::DataSet& cli = DM->Clientes;
    // Must come before ChecaCredito and Filtrar, since both take the customer code from this field
    // and not from a parameter.
    DBCF->setText(codigo);
    LblCF->setText(cli[QStringLiteral("NOME")].asString().trimmed());
    Memo2->setPlainText(cli[QStringLiteral("OBS")].asString());
    if (comSetBol && !cli[QStringLiteral("SETBOL")].asString().trimmed().isEmpty())
        escolheSetBol(cli[QStringLiteral("SETBOL")].asString());
    Mostra_AtCobranca();
    ChecaCredito();
    Filtrar();
}

void TFrmReneg::Mostra_AtCobranca()
{
    const QString agente = DM->Clientes[QStringLiteral("AT_COBRANCA")].asString().trimmed();
    LblAtendente->setText(agente.isEmpty() ? QString() : QStringLiteral("Atendente: ") + agente);
}

// Chooses one notice by priority: the SPC flag first, then the collection type. Type 0 or less
// shows the credit balance if there is one, type 1 shows "Analisar!" and higher types show
// "Excluir!". The balance is looked up only in the second case, so vCredCliente stays 0 in the
// others.
void TFrmReneg::ChecaCredito()
{
    db::DataSet& cli = DM->Clientes;
    vCredCliente = 0;
    const int tipo = cli[QStringLiteral("TP_COBRANCA")].asInteger();
    if (cli[QStringLiteral("SPC")].asBoolean()) {
        SPCCRED->setText(QStringLiteral("SPC/SERASA"));
    } else if (tipo <= 0) {
        vCredCliente = Bib::SaldoCreditoCliente(DBCF->text().trimmed());
        SPCCRED->setText(vCredCliente > 0 ? QStringLiteral("Crédito Cliente: ")
                                                + Bib::FormataNumero("###,##0.00", vCredCliente)
                                          : QString());
    } else {
        SPCCRED->setText(tipo == 1 ? QStringLiteral("Analisar!") : QStringLiteral("Excluir!"));
    }
    SPCCRED->setVisible(!SPCCRED->text().isEmpty());
}

void TFrmReneg::Filtrar()
{
    PreencheFin();
    vltotal = Currency();
    mostraTotal();
    BtnTodos->setText(QStringLiteral("&Todos"));
    DBCF->setEnabled(false);
    BtnCF->setEnabled(false);
}

void TFrmReneg::PreencheFin()
{
    // Fields copied under the same name in both datasets. COMPL and NREG are not among them
    // because COMPL is padded on the way and NREG is stored as NREGEXT.
    static const char* const copiadas[] = {"NPED",   "DTLCTO", "VLPGTO", "NDOCTO", "DTPGTO", "IMP",      "NROBANCO",
                                           "DESCRICAO", "CLIFORN", "BANCO", "DT_DOCTO", "VENDEDOR", "COMISSAO", "SERIE",
                                           "FILIAL", "FPG",    "DTVENCTO", "VLVENCTO", "BAIXA", "REM", "GRUPO", "VLDESC",
                                           "TIPO",   "DC",     "CONTA",  "CCUSTO", "VLACRESC", "CAIXA", "TPNF", "NF", "RET",
                                           "REM_BANCO", "NOMINAL"};
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select * from movfin where cliforn=:cf and fpg='BR' and baixa='N' order by nped, dtvencto"));
    q.setParam(QStringLiteral("cf"), DBCF->text().trimmed());
    q.open();
    // Emptied before the result is tested, so that a customer with no open boletos does not keep
    // the rows of the previous one on screen.
    Fin.emptyDataSet();
    if (q.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem boletos em aberto para este cliente"));
        return;
    }
    for (q.first(); !q.eof(); q.next()) {
        Fin.append();
        for (const char* c : copiadas) {
            const db::Field& f = q[QString::fromLatin1(c)];
            // A null column is skipped, which leaves the field of the new row null instead of
            // assigning a value to it.
            if (!f.isNull())
                Fin[QString::fromLatin1(c)] = f.value();
        }
        Fin[QStringLiteral("COMPL")] = complDoisDigitos(q[QStringLiteral("COMPL")].asString());
        Fin[QStringLiteral("NREGEXT")] = q[QStringLiteral("NREG")].value();
        // For a row marked UNICA the payment value takes the place of the due value. With VLVENCTO
        // 90.00 and VLPGTO 100.00 the base becomes 100.00, and VLTOTAL is calculated from that.
        if (q[QStringLiteral("NOMINAL")].asString().trimmed() == QLatin1String("UNICA"))
            Fin[QStringLiteral("VLVENCTO")] = q[QStringLiteral("VLPGTO")].asCurrency();
        // The interest buttons overwrite VLPGTO and DTPGTO in the list, so the values as read are
        // kept apart. BtnImpClick compares against them to see whether a registered boleto has
        // changed, and refreshes them after a successful issue.
        Fin[QStringLiteral("VLLIDO")] = q[QStringLiteral("VLPGTO")].asCurrency();
        Fin[QStringLiteral("NROLIDO")] = q[QStringLiteral("NROBANCO")].asString().trimmed();
        Fin[QStringLiteral("DTPGTOLIDO")] = q[QStringLiteral("DTPGTO")].value();
        // The mark comes from the issue, never from the stored row.
        if (Fin[QStringLiteral("IMP")].asString() != QLatin1String("I"))
            Fin[QStringLiteral("IMP")] = QString();
        Fin.post();
    }
    Fin.first();
}

// Asks about the current row of Fin, so the cursor must be placed first. The namespace qualifier
// is needed because the free function has the same name, and an unqualified call would find this
// member, which takes no arguments.
bool TFrmReneg::TemCreditoEmpenhado()
{
    return receivables::TemCreditoEmpenhado(DM->connection(), Fin[QStringLiteral("NREGEXT")].asLargeInt(),
                                            Fin[QStringLiteral("VLDESC")].asCurrency());
}

void TFrmReneg::DBGrid1DblClick()
{
    if (Fin.isEmpty())
        return;
    // Checked before the mark is looked at, so a row with pledged credit is refused whatever its
    // state.
    if (TemCreditoEmpenhado()) {
        ui::showMessage(QString::fromUtf8(kCreditoEmpenhado));
        return;
    }
    const QString imp = Fin[QStringLiteral("IMP")].asString();
    if (imp == QLatin1String("I")
        && ui::ui().message(kAtencaoReneg, QStringLiteral("Deseja reimprimir este boleto?.\r"), ui::Icon::Question,
                            ui::Yes | ui::No)
               != ui::Yes)
        return;
    // Both an empty mark and "I" turn into "S", and "S" turns into empty. An issued row that is
    // marked and unmarked again therefore ends up without its "I".
    const bool marca = imp != QLatin1String("S");
    Fin.edit();
    Fin[QStringLiteral("IMP")] = marca ? QStringLiteral("S") : QString();
    Fin.post();
    // The total is changed here because the post above leaves vltotal alone: the amount of the row
    // did not change, so the difference seen by afterPost is zero.
    if (marca)
        vltotal += Fin[QStringLiteral("VLTOTAL")].asCurrency();
    else
        vltotal -= Fin[QStringLiteral("VLTOTAL")].asCurrency();
    mostraTotal();
}

void TFrmReneg::BtnTodosClick()
{
    const bool marca = BtnTodos->text() == QLatin1String("&Todos");
    const int linha = Fin.recNo();
    // Rows whose instalment number is not a number above zero are passed over, both when reading
    // the pledges and when marking.
    const auto temCompl = [this] { return Fin[QStringLiteral("COMPL")].asString().trimmed().toInt() > 0; };
    // A row with pledged credit is never marked here, as a double click refuses it:
    // the rows' pledges read at once.
    QSet<qint64> comCredito;
    if (marca) {
        std::vector<receivables::ParcelaListada> parcelas;
        for (Fin.first(); !Fin.eof(); Fin.next())
            if (temCompl())
                parcelas.push_back({Fin[QStringLiteral("NREGEXT")].asLargeInt(), Fin[QStringLiteral("VLDESC")].asCurrency()});
        comCredito = receivables::ComCreditoEmpenhado(DM->connection(), parcelas);
    }
    int empenhadas = 0;
    // The sum is rebuilt from zero during the loop, as rows marked earlier by double click would
    // otherwise be counted twice.
    vltotal = Currency();
    for (Fin.first(); !Fin.eof(); Fin.next()) {
        if (!temCompl())
            continue;
        if (marca && comCredito.contains(Fin[QStringLiteral("NREGEXT")].asLargeInt())) {
            ++empenhadas;
            continue;
        }
        // The loop edits IMP only, which is not an index field, so the row keeps its place and
        // next() reaches the following one.
        Fin.edit();
        Fin[QStringLiteral("IMP")] = marca ? QStringLiteral("S") : QString();
        Fin.post();
        if (marca)
            vltotal += Fin[QStringLiteral("VLTOTAL")].asCurrency();
    }
    // Returns to the row the user was on. The test keeps an empty list, which has no record to
    // return to, out of setRecNo.
    if (linha > 0)
        Fin.setRecNo(linha);
    mostraTotal();
    BtnTodos->setText(marca ? QStringLiteral("&Desmarca") : QStringLiteral("&Todos"));
    if (empenhadas > 0)
        ui::showMessage(QStringLiteral("%1 parcela(s) com crédito empenhado não foram marcadas.").arg(empenhadas));
}

namespace {

// Writes a calculated interest result into the current row of the list. Nothing is stored in the
// database here. The post runs afterPost, so a marked row carries its new total into vltotal.
void aplicaJurosNaLinha(db::DataSet& fin, const JurosParcela& j)
{
    fin.edit();
    fin[QStringLiteral("DTVENCTO")] = j.dtVencto;
    fin[QStringLiteral("DTPGTO")] = j.dtPgto;
    fin[QStringLiteral("VLPGTO")] = j.vlPgto;
    fin[QStringLiteral("VLACRESC")] = j.vlAcresc;
    fin[QStringLiteral("RET")] = 0;
    fin[QStringLiteral("REM")] = 0;
    fin.post();
}

// Gathers the base date, value and payment date from which interest on the current row is counted.
// The server's date is passed in so that the result does not depend on the clock of the
// workstation.
BaseJuros baseDaLinha(db::DataSet& fin, const QDate& hoje)
{
    return BaseDeJuros(fin[QStringLiteral("DESCRICAO")].asString(), fin[QStringLiteral("DTVENCTO")].asDate(),
                       fin[QStringLiteral("VLVENCTO")].asCurrency(), fin[QStringLiteral("DTPGTO")].asDate(),
                       fin[QStringLiteral("VLPGTO")].asCurrency(), hoje);
}

} // namespace

void TFrmReneg::BtnJurosClick()
{
    if (Fin.isEmpty())
        return;
    double juros = 0, multa = 0;
    // The result is not tested: without any bank settings both rates stay 0 and the dialog opens
    // with them.
    taxas(&juros, &multa);
    const QDate hoje = core::agoraServidor().date();
    const BaseJuros b = baseDaLinha(Fin, hoje);
    TFrmJuros d(this);
    d.Prepara(b.base, b.valor, b.pagamento, juros, multa);
    // The dialog is shared, so its captions are adapted to this use by object name. A name that is
    // not found is skipped.
    const std::pair<const char*, const char*> rotulos[] = {
        {"LblData", "Vencimento"}, {"lblValorbase", "Valor Base"}, {"lblVencto", "Data Pagto"}};
    for (const auto& [nome, texto] : rotulos)
        if (auto* l = d.findChild<QLabel*>(QString::fromLatin1(nome)))
            l->setText(QString::fromUtf8(texto));
    d.LblValor->setVisible(false);
    d.DBValor->setEnabled(false);
    if (d.showModal() != ui::mrOk)
        return;
    // Counts from the due date in the list before the new one is applied. Due on 1 March, 30 March
    // is 29 days and passes quietly, while 31 March is 30 days and shows the message. It is advice
    // only, and the change is still applied.
    if (Fin[QStringLiteral("DTVENCTO")].asDate().daysTo(hoje) > 29)
        ui::showMessage(QStringLiteral("Boleto com data superior a 29 dias do vencimento original\r"
                                       "Utilize Acordo para alterar a parcela e gerar novo boleto."));
    // Starts from the original base so that its value is kept, and replaces only the two dates
    // with what the user left in the dialog. The format expects two-digit day and month, as in
    // 05/03/2024.
    BaseJuros escolhida = b;
    escolhida.base = QDate::fromString(d.DBData->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    escolhida.pagamento = QDate::fromString(d.DBDtBaixa->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    aplicaJurosNaLinha(Fin, AplicaJuros(escolhida, d.vlPgto, Fin[QStringLiteral("VLVENCTO")].asCurrency()));
}

// Applies the rates to every row of the list, marked or not, without a dialog. The due date,
// payment date, value and interest are written but not NPED or COMPL, so the order stays stable
// during the loop, and afterPost corrects vltotal for the marked rows.
void TFrmReneg::BtnJurosCliClick()
{
    if (Fin.isEmpty())
        return;
    double juros = 0, multa = 0;
    taxas(&juros, &multa);
    const QDate hoje = core::agoraServidor().date();
    const int linha = Fin.recNo();
    for (Fin.first(); !Fin.eof(); Fin.next())
        aplicaJurosNaLinha(Fin, CalculaJurosParcela(Fin[QStringLiteral("DESCRICAO")].asString(),
                                                    Fin[QStringLiteral("DTVENCTO")].asDate(),
                                                    Fin[QStringLiteral("VLVENCTO")].asCurrency(),
                                                    Fin[QStringLiteral("DTPGTO")].asDate(),
                                                    Fin[QStringLiteral("VLPGTO")].asCurrency(), hoje, juros, multa));
    Fin.setRecNo(linha);
}

// Issues the marked rows in stages: collect them, load the settings and the payer, store numbers
// and titles, update the list, and finally produce the output. The button pressed decides the kind
// of output. This method writes to the database only through GravaReemissao, so each return before
// that call leaves the stored rows alone.
void TFrmReneg::BtnImpClick(QObject* Sender)
{
    if (Fin.isEmpty())
        return;
    // An edit still open in the grid is posted first, so that its value counts in VLTOTAL and is
    // part of what is collected.
    if (Fin.editing())
        Fin.post();
    const QString codigo = codigoSetBol();
    if (codigo.isEmpty()) {
        ui::warning(QStringLiteral("Selecione o banco antes de continuar"), kAtencaoReneg);
        return;
    }
    std::vector<Reemissao> linhas;
    for (Fin.first(); !Fin.eof(); Fin.next()) {
        if (Fin[QStringLiteral("IMP")].asString() != QLatin1String("S"))
            continue;
        Reemissao r;
        r.nreg = Fin[QStringLiteral("NREGEXT")].asLargeInt();
        r.vlLido = Fin[QStringLiteral("VLLIDO")].asCurrency();
        r.nroLido = Fin[QStringLiteral("NROLIDO")].asString().trimmed();
        r.ndocto = Fin[QStringLiteral("NDOCTO")].asString().trimmed();
        r.nrobanco = Fin[QStringLiteral("NROBANCO")].asString().trimmed();
        r.compl_ = Fin[QStringLiteral("COMPL")].asString().trimmed();
        r.banco = Fin[QStringLiteral("BANCO")].asString().trimmed();
        r.conta = Fin[QStringLiteral("CONTA")].asString().trimmed();
        r.dtVencto = Fin[QStringLiteral("DTVENCTO")].asDate();
        r.dtPgto = Fin[QStringLiteral("DTPGTO")].asDate();
        r.vlVencto = Fin[QStringLiteral("VLVENCTO")].asCurrency();
        r.vlAcresc = Fin[QStringLiteral("VLACRESC")].asCurrency();
        r.vlTotal = Fin[QStringLiteral("VLTOTAL")].asCurrency();
        // A new bank number is needed when the row has none or when its bank differs from the
        // chosen one. Otherwise the existing number is kept and the boleto is a reprint.
        r.novoNumero = r.nrobanco.isEmpty() || r.banco != codigo;
        // A boleto the bank already holds does not hear of a change made in place.
        if (Fin[QStringLiteral("REM_BANCO")].asBoolean() && !r.nroLido.isEmpty()
            && (r.dtPgto != Fin[QStringLiteral("DTPGTOLIDO")].asDate() || r.vlTotal != r.vlLido)) {
            ui::showMessage(QStringLiteral("O boleto %1 já foi registrado no banco: será emitido um novo boleto; "
                                           "solicite ao banco a baixa do anterior.")
                                .arg(r.nroLido));
            r.novoNumero = true;
            r.forcaNovaLinha = true;
        }
        linhas.push_back(r);
    }
    Fin.first();
    if (linhas.empty()) {
        ui::warning(QStringLiteral("Marque os boletos que deseja emitir"), kAtencaoReneg);
        return;
    }
    const QString operacao = Sender == BtnImp ? QStringLiteral("Imprimir")
                             : Sender == BtnVis ? QStringLiteral("Visualizar")
                                                : QStringLiteral("PDF");
    db::Connection& c = DM->connection();
    ConfigBoleto config;
    // The settings are read again at this point, as the combo holds only a few fields from the
    // time the form was created.
    if (!ConfigBoleto::le(c, codigo, core::principal().vFilial, &config)) {
        ui::warning(QStringLiteral("Não foi possível ler a configuração de boleto ") + codigo + QLatin1Char('.'),
                    kAtencaoReneg);
        return;
    }
    PagadorBoleto pagador;
    if (!PagadorBoleto::le(c, QStringLiteral("C"), DBCF->text().trimmed(), &pagador)) {
        ui::warning(QStringLiteral("Cliente não encontrado: ") + DBCF->text().trimmed(), kAtencaoReneg);
        return;
    }
    const QString dirdados = core::principal().Dirdados;
    TFrmUtilBoletos& b = facade();
    if (!b.CriaBoletos(CBLayout->currentText(), config))
        return;
    // Each row's numbers and record in one step, with its title; nothing is
    // printed when it fails.
    EntradaReemissao e;
    // Only the first three characters of the settings code are passed on as the bank code.
    e.codigoBanco = codigo.left(3);
    e.cliforn = DBCF->text().trimmed();
    e.agora = core::agoraServidor();
    // Moves Fin to the row with this record number. The callbacks read Fin directly, so they must
    // call it first and give up when it fails.
    const auto linhaDe = [this](qint64 nreg) { return Fin.locate(QStringLiteral("NREGEXT"), nreg); };
    // The callbacks capture local variables by reference and are therefore valid only while this
    // method runs. GravaReemissao must not keep them.
    e.numera = [&](Reemissao& r) {
        if (!linhaDe(r.nreg))
            return;
        // The base of the number comes from the document's digits, filled to eight. Without a
        // document it is the NF in six digits plus the instalment, so NF 1234 and instalment 2
        // give "00123402"; without an NF it is the order number plus the instalment, so order 581
        // and instalment 3 give "58103".
        QString base = Bib::AlinhaDireita(Bib::SoNumeros(r.ndocto), 8, QLatin1Char('0'));
        if (r.ndocto.isEmpty())
            base = Fin[QStringLiteral("NF")].asInteger() < 1
                       ? Fin[QStringLiteral("NPED")].asString() + complDoisDigitos(r.compl_)
                       : Bib::AlinhaDireita(Bib::SoNumeros(Fin[QStringLiteral("NF")].asString()), 6, QLatin1Char('0'))
                             + complDoisDigitos(r.compl_);
        // Passed by pointer because the helper may change the instalment. The result goes back
        // into compl_ before the document number is built, so that both agree.
        QString parcela = r.compl_;
        const QString nosso = b.NossoNumeroDaParcela(QString(), base, &parcela);
        // The exception is the way to abandon the whole batch from inside the callback: it is
        // caught around GravaReemissao, shown to the user, and the method ends before the list or
        // the output is touched.
        if (nosso.isEmpty())
            throw std::runtime_error("Não foi possível gerar o número do boleto. Nenhum boleto foi emitido.");
        r.compl_ = parcela;
        r.nrobanco = b.NumeroBanco(nosso);
        const int nf = Fin[QStringLiteral("NF")].asInteger();
        r.ndocto = nf > 0 ? Bib::AlinhaDireita(QString::number(nf), 6, QLatin1Char('0')) + complDoisDigitos(r.compl_)
                          : Fin[QStringLiteral("NPED")].asString() + complDoisDigitos(r.compl_);
        // The bank and account come from the helper that produced the number, replacing what the
        // row held before, so the three stay consistent.
        r.banco = b.vCodBol;
        r.conta = b.SetBol.CONTA;
    };
    const QStringList memo = Memo1->toPlainText().split(QLatin1Char('\n'));
    e.titulo = [&](const Reemissao& r) {
        if (!linhaDe(r.nreg))
            return;
        // The title refers to the new record when one was created and to the old one otherwise.
        // Amounts and dates come from the collected row, the remaining data from the current row
        // of Fin.
        b.IncluiTitulo(pagador, QStringLiteral("Reneg"), operacao, Fin[QStringLiteral("NF")].asString(),
                       Fin[QStringLiteral("NPED")].asString(), r.compl_, r.ndocto, b.AchaNossoNumero(r.nrobanco),
                       Fin[QStringLiteral("DTLCTO")].asDate(), r.dtVencto, r.dtPgto, r.vlTotal,
                       Fin[QStringLiteral("GRUPO")].asInteger(), int(r.nregNovo > 0 ? r.nregNovo : r.nreg), memo);
    };
    QString erro;
    try {
        GravaReemissao(c, e, linhas);
    } catch (const std::exception& ex) {
        erro = QString::fromUtf8(ex.what());
    }
    if (!erro.isEmpty()) {
        ui::warning(erro, kAtencaoReneg);
        return;
    }
    for (const Reemissao& r : linhas) {
        // Rows are found by record number and not by walking the list, because COMPL is written
        // below and belongs to the index, so a post can move the row.
        if (!linhaDe(r.nreg))
            continue;
        Fin.edit();
        // The list now has to point to the new record, and the bank does not know that one yet.
        // Without this a second issue would work on the replaced record.
        if (r.nregNovo > 0) {
            Fin[QStringLiteral("NREGEXT")] = r.nregNovo;
            Fin[QStringLiteral("REM_BANCO")] = false;
        }
        Fin[QStringLiteral("NROBANCO")] = r.nrobanco;
        Fin[QStringLiteral("NDOCTO")] = r.ndocto;
        Fin[QStringLiteral("COMPL")] = r.compl_;
        Fin[QStringLiteral("BANCO")] = r.banco;
        Fin[QStringLiteral("CONTA")] = r.conta;
        // The values as read are brought up to what was just stored. If they kept the old amounts,
        // the next issue would compare the row against a state that no longer exists.
        Fin[QStringLiteral("VLPGTO")] = r.vlTotal;
        Fin[QStringLiteral("VLLIDO")] = r.vlTotal;
        Fin[QStringLiteral("NROLIDO")] = r.nrobanco;
        Fin[QStringLiteral("DTPGTOLIDO")] = r.dtPgto;
        Fin[QStringLiteral("IMP")] = QStringLiteral("I");
        Fin.post();
    }
    Fin.first();
    // The marks left are the issued ones: the total starts again.
    vltotal = Currency();
    mostraTotal();
    // The records are already stored from here on. A failure in the directory, the file or the
    // email leaves the rows as issued, and they can be marked again after the confirmation in
    // DBGrid1DblClick.
    if (!Bib::CriaDiretorio(dirdados + QStringLiteral("boletos")))
        return;
    const QString arquivo = NomeArquivoBoletos(dirdados, pagador.CODIGO, pagador.NOME);
    try {
        b.FinalizaBoletos(operacao, arquivo);
    } catch (const std::exception& ex) {
        ui::warning(QString::fromUtf8(ex.what()), kAtencaoReneg);
        return;
    }
    // The email needs the file written by FinalizaBoletos, so it comes last and is skipped when
    // that step throws.
    if (Sender == BtnEmail)
        b.EnviarEmail(pagador, arquivo);
}

// Exchanges the marked rows for new instalments. All marked rows are checked first, and one that
// is a single payment or has pledged credit stops the agreement with the marks unchanged. The
// dialog then collects the new instalments, GravaAcordo stores the exchange, and the list is
// loaded again.
void TFrmReneg::BtnAcordoClick()
{
    if (!positivo(vltotal) || Fin.isEmpty())
        return;
    if (Fin.editing())
        Fin.post();
    Acordo a;
    for (Fin.first(); !Fin.eof(); Fin.next()) {
        if (Fin[QStringLiteral("IMP")].asString() != QLatin1String("S"))
            continue;
        if (Fin[QStringLiteral("NOMINAL")].asString().trimmed() == QLatin1String("UNICA")) {
            ui::showMessage(QStringLiteral("Parcela única não pode fazer parte de acordo"));
            return;
        }
        if (TemCreditoEmpenhado()) {
            ui::showMessage(QString::fromUtf8(kCreditoEmpenhado));
            return;
        }
        // The entry date of the agreement is that of the first marked row in list order.
        if (a.marcadas.empty())
            vDtLcto = Fin[QStringLiteral("DTLCTO")].asDate();
        // VLLIDO is the value as read from storage and VLVENCTO the base value, so neither carries
        // interest added on screen. That is in the total: rows of 100.00 plus 5.00 and 200.00 give
        // an agreement of 305.00.
        a.marcadas.push_back({Fin[QStringLiteral("NREGEXT")].asLargeInt(), Fin[QStringLiteral("VLLIDO")].asCurrency(),
                              Fin[QStringLiteral("VLVENCTO")].asCurrency()});
    }
    Fin.first();
    if (a.marcadas.empty())
        return;
    // The loop left the cursor elsewhere. The order number shown in the dialog must come from the
    // first marked row.
    Fin.locate(QStringLiteral("NREGEXT"), a.marcadas.front().nreg);
    EntradaFatPos plano;
    plano.titulo = QStringLiteral("Acordo - Renegociação de parcelas");
    plano.total = vltotal;
    plano.nped = Fin[QStringLiteral("NPED")].asInteger();
    plano.rotuloValor = QStringLiteral("Valor: ") + Bib::FormataNumero("###,##0.00", vltotal.toDouble());
    plano.mostraDias = false;
    // Only active receivable forms are offered while the dialog is open.
    db::DataSet& fpg = DM->FPG;
    if (!fpg.active())
        fpg.open();
    fpg.setFilterRecord([](db::DataSet& f) {
        return f[QStringLiteral("CTAREC")].asBoolean() && f[QStringLiteral("ATIVO")].asBoolean();
    });
    fpg.setFiltered(true);
    const bool confirmado = AbreFatPos(plano, this);
    // DM->FPG is shared by the program, so the filter is removed before the answer is tested.
    // Returning on a cancelled dialog with the filter on would hide payment forms from other
    // screens.
    fpg.setFiltered(false);
    fpg.setFilterRecord(nullptr);
    if (!confirmado)
        return;
    // The dialog leaves the confirmed instalments in DM->AxRec, so they are read only after it was
    // accepted.
    db::DataSet& rec = DM->AxRec;
    for (rec.first(); !rec.eof(); rec.next())
        a.novas.push_back({rec[QStringLiteral("TIPO")].asString().trimmed(), rec[QStringLiteral("DTVENCTO")].asDate(),
                           rec[QStringLiteral("VALOR")].asCurrency()});
    a.cliforn = DBCF->text().trimmed();
    a.nomeCliente = LblCF->text().trimmed();
    a.filial = core::principal().vFilial;
    a.caixa = core::principal().vNCaixa;
    a.total = vltotal;
    try {
        GravaAcordo(DM->connection(), a);
    } catch (const std::exception& ex) {
        ui::warning(QString::fromUtf8(ex.what()), kAtencaoReneg);
        return;
    }
    // The marked rows were exchanged, so the list is read again instead of patched. On failure the
    // return above keeps the marks and the total for another try.
    Filtrar();
}

void TFrmReneg::BtnGravarClick()
{
    const QString nota = Memo3->toPlainText().trimmed();
    const QString codigo = DBCF->text().trimmed();
    if (nota.isEmpty() || codigo.isEmpty())
        return;
    QString historico;
    try {
        historico = GravaNotaCobranca(DM->connection(), codigo, core::agoraServidor(), core::principal().vUsuario, nota);
    } catch (const std::exception& ex) {
        ui::warning(QString::fromUtf8(ex.what()), kAtencaoReneg);
        return;
    }
    // The history shown is the text returned by the save, not one assembled on screen. The new
    // note is cleared only now, so a failed save leaves it there to be sent again.
    Memo2->setPlainText(historico);
    Memo3->clear();
    PgObs->setCurrentWidget(TbsHistorico);
}

void TFrmReneg::BtnCadCliClick()
{
    const QString codigo = DBCF->text().trimmed();
    // Besides checking that the customer exists, the lookup places DM->Clientes on him before the
    // registration screen opens.
    if (codigo.isEmpty() || LblCF->text().isEmpty() || !Bib::AchaCliente(QStringLiteral("C"), codigo))
        return;
    const QVariantMap alterado = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("DefinirBotoes()"), true}, {QString(), QStringLiteral("SoAlterar"), true}}},
        this, QStringLiteral("BtnCadCliClick"));
    // The second lookup reads the record again after the change. The boleto list is not reloaded,
    // so the marks and interest already worked out on screen are kept.
    if (alterado.isEmpty() || !Bib::AchaCliente(QStringLiteral("C"), codigo))
        return;
    db::DataSet& cli = DM->Clientes;
    LblCF->setText(cli[QStringLiteral("NOME")].asString().trimmed());
    if (!cli[QStringLiteral("SETBOL")].asString().trimmed().isEmpty())
        escolheSetBol(cli[QStringLiteral("SETBOL")].asString());
    Memo2->setPlainText(cli[QStringLiteral("OBS")].asString());
    ChecaCredito();
}

// The counterpart of Filtrar: it empties everything tied to the customer, including an unsaved
// note, and unlocks the customer field for another code. The chosen bank and its instructions stay
// as they are.
void TFrmReneg::BtnLimpaCliClick()
{
    DBCF->clear();
    LblCF->clear();
    Memo2->clear();
    Memo3->clear();
    Fin.emptyDataSet();
    vltotal = Currency();
    mostraTotal();
    SPCCRED->clear();
    LblAtendente->clear();
    DM->Clientes.close();
    DBCF->setEnabled(true);
    BtnCF->setEnabled(true);
    PageControl1->setCurrentWidget(TbsBoletos);
    DBCF->setFocus();
}

void TFrmReneg::BtnLimparClick()
{
    Memo3->clear();
}

} // namespace nvx::receivables
