/*
 * Issues boletos for a customer's open instalments, and also groups them, undoes a group or
 * records a number typed by hand. BtnFiltrarClick copies the instalments from movfin into the
 * in-memory list Fin, where IMP holds "S" for a marked row and "I" for one just issued. Issuing
 * and grouping take the marked rows, while ungrouping and the manual number take the current one.
 * The bank/carteira chosen in DBSetBol must be set before issuing, grouping or numbering. Database
 * changes go through helpers and come back to Fin by editing the row or filtering again.
 */
#include "receivables/tfrmimpbolav.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_pastas.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/abort.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/gruposboleto.h"
#include "receivables/listaboletos.h"
#include "receivables/numeromanual.h"
#include "receivables/utilboletos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "receivables/tfrmagrupabol.h"
#include "receivables/tfrmbolmanual.h"

namespace nvx::receivables {

using nvx::core::DM;
using nvx::db::FieldType;

namespace {

const QString kAtencao = QStringLiteral("Atenção!!!");
const QString kSelecioneBanco = QStringLiteral("Selecione o banco antes de continuar");
// The carriage return is the line break inside these texts; quebras turns it into a line feed
// before a label shows it.
const QString kAgrupados = QStringLiteral("Notas/Pedidos a serem agrupados:\r");

// The line breaks of the program's texts as a label shows them.
QString quebras(QString texto)
{
    return texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The grid of the list: the two state columns as pictures, the value with two
// decimals.
class GradeBoletos : public QIdentityProxyModel {
public:
    GradeBoletos(nvx::db::DataSetModel* fonte, QObject* parent) : QIdentityProxyModel(parent), fonte_(fonte)
    {
        setSourceModel(fonte);
    }
    // VisImp and VisGrupo hold no data of their own: the picture comes from IMP and GRUPO of the
    // same row. A GRUPO of 12 gives picture 4 and one of 0 gives picture 1; IMP shows picture 0
    // for "S", 2 for "I" and none otherwise. Values are read by row number, so painting leaves the
    // current record of Fin alone.
    QVariant data(const QModelIndex& index, int role) const override
    {
        nvx::db::DataSet& ds = *fonte_->dataSet();
        const int campo = fonte_->fieldIndex(index.column());
        const QString nome = campo >= 0 ? ds.field(campo).name() : QString();
        const auto valor = [&](const char* c) { return ds.valueAt(index.row(), ds.fieldByName(QString::fromLatin1(c)).index()); };
        if (nome == QLatin1String("VisImp") || nome == QLatin1String("VisGrupo")) {
            if (role == Qt::DisplayRole)
                return QVariant();
            if (role != Qt::DecorationRole)
                return QIdentityProxyModel::data(index, role);
            if (nome == QLatin1String("VisGrupo"))
                return nvx::core::ImagemSN(valor("GRUPO").toLongLong() > 0 ? 4 : 1);
            const QString imp = valor("IMP").toString();
            return imp == QLatin1String("S") ? QVariant(nvx::core::ImagemSN(0))
                   : imp == QLatin1String("I") ? QVariant(nvx::core::ImagemSN(2))
                                               : QVariant();
        }
        if (nome == QLatin1String("VLPGTO")) {
            if (role == Qt::DisplayRole)
                return formatMoney(valor("VLPGTO").toDouble(), 2);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    nvx::db::DataSetModel* fonte_;
};

// The label sits at y and the edit 16 pixels below it with a height of 22, so a field takes 38
// pixels: one placed at 44 ends at 82, just above the instructions label at 86.
QLineEdit* campo(QWidget* pai, const char* nome, const char* rotulo, int x, int y, int largura)
{
    nvx::core::CriaRotulo(pai, "", rotulo, QRect(x, y, largura, 16));
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y + 16, largura, 22);
    return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, int tag, int x)
{
    QPushButton* b = nvx::core::CriaBotao(pai, nome, texto, tag);
    // Keeps Enter from pressing the button in a dialog, since Enter in the search fields runs the
    // filter.
    b->setAutoDefault(false);
    b->setGeometry(x, 8, 88, 25);
    return b;
}

} // namespace

TFrmImpBolAv::TFrmImpBolAv(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmImpBolAv"));
    setWindowTitle(u8("Boleto Bancário"));
    LblProcesso->setText(QStringLiteral("Avulso"));
    resize(900, 600);

    // Describes a column of Fin. The size matters for the strings only, and DESCRICAO's 70 is the
    // length BtnManualClick cuts its text to.
    struct Campo {
        const char* nome;
        FieldType tipo;
        int tamanho;
    };
    for (const Campo& c : {Campo{"NREGEXT", FieldType::LargeInt, 0}, Campo{"NPED", FieldType::Integer, 0},
                           Campo{"NF", FieldType::Integer, 0},         Campo{"SERIE", FieldType::String, 3},
                           Campo{"COMPL", FieldType::String, 5},       Campo{"NDOCTO", FieldType::String, 16},
                           Campo{"BANCO", FieldType::String, 7},       Campo{"NROBANCO", FieldType::String, 12},
                           Campo{"DTPGTO", FieldType::Date, 0},        Campo{"VLPGTO", FieldType::Currency, 0},
                           Campo{"DTVENCTO", FieldType::Date, 0},      Campo{"DTLCTO", FieldType::Date, 0},
                           Campo{"DT_DOCTO", FieldType::DateTime, 0},  Campo{"DESCRICAO", FieldType::String, 70},
                           Campo{"VENDEDOR", FieldType::String, 10},   Campo{"COMISSAO", FieldType::Float, 0},
                           Campo{"GRUPO", FieldType::Integer, 0},      Campo{"IMP", FieldType::String, 1},
                           Campo{"CONTA", FieldType::String, 9},       Campo{"VisGrupo", FieldType::String, 1},
                           Campo{"VisImp", FieldType::String, 1}})
        Fin.addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    // The list is kept by order number and then due date, whatever order the query in
    // BtnFiltrarClick delivers the rows in. The fields have to be defined before createDataSet.
    Fin.setIndexFieldNames(QStringLiteral("NPED;DTVENCTO"));
    Fin.createDataSet();

    auto* corpo = new QWidget(this);
    corpo->setMinimumHeight(170);
    Ped = campo(corpo, "Ped", "Pedido", 8, 0, 90);
    NF = campo(corpo, "NF", "NFiscal", 106, 0, 90);
    Boleto = campo(corpo, "Boleto", "Nosso Número", 204, 0, 120);
    Ped->setValidator(new QIntValidator(0, 999999999, Ped));
    DBCF = campo(corpo, "DBCF", "Cliente", 332, 0, 80);
    BtnCF = nvx::core::CriaBotao(corpo, "BtnCF", "...");
    BtnCF->setAutoDefault(false);
    BtnCF->setGeometry(414, 16, 24, 22);
    LblCF = nvx::core::CriaRotulo(corpo, "LblCF", "", QRect(444, 19, 300, 16));
    BtnFiltrar = nvx::core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    BtnFiltrar->setGeometry(760, 14, 100, 25);
    nvx::core::CriaRotulo(corpo, "", "Bco/Carteira", QRect(8, 44, 100, 16));
    DBSetBol = new QComboBox(corpo);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    DBSetBol->setGeometry(8, 60, 190, 22);
    LblSetBol = nvx::core::CriaRotulo(corpo, "LblSetBol", "", QRect(206, 63, 220, 16));
    Conta = campo(corpo, "Conta", "Conta", 432, 44, 110);
    // Shown only for information: the account comes from the chosen bank/carteira, in
    // DBSetBolChange.
    Conta->setReadOnly(true);
    TitLayout = nvx::core::CriaRotulo(corpo, "TitLayout", "Layout", QRect(560, 44, 100, 16));
    CBLayout = new QComboBox(corpo);
    CBLayout->setObjectName(QStringLiteral("CBLayout"));
    CBLayout->addItems({u8("Padrão"), u8("Carnê")});
    CBLayout->setGeometry(560, 60, 120, 22);
    nvx::core::CriaRotulo(corpo, "", "Instruções", QRect(8, 86, 100, 16));
    Memo1 = new QPlainTextEdit(corpo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 102, 672, 64);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes para Marcar/Desmarcar o Boleto"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* modelo = new nvx::db::DataSetModel(&Fin, DBGrid1);
    modelo->setColumns({QStringLiteral("NPED"), QStringLiteral("NF"), QStringLiteral("COMPL"), QStringLiteral("NDOCTO"),
                        QStringLiteral("BANCO"), QStringLiteral("NROBANCO"), QStringLiteral("DTPGTO"), QStringLiteral("VLPGTO"),
                        QStringLiteral("VisGrupo"), QStringLiteral("VisImp")},
                       {QStringLiteral("Pedido"), QStringLiteral("NFiscal"), QStringLiteral("Parc"), QStringLiteral("NDocto"),
                        QStringLiteral("Bco/Carteira"), u8("Nosso Número"), QStringLiteral("Vencimento"),
                        QStringLiteral("Valor"), QStringLiteral("Gr"), QStringLiteral("Imp")});
    DBGrid1->setModel(new GradeBoletos(modelo, DBGrid1));

    // The buttons of the base keep their places; the others go beside them.
    BtnVis->setText(QStringLiteral("&Todos"));
    BtnVis->setToolTip(QStringLiteral("Marca ou desmarca todos os boletos"));
    BtnImp->setToolTip(QStringLiteral("Imprimir os boletos marcados"));
    BtnVis->move(8, BtnVis->y());
    BtnManual = botao(Panel1, "BtnManual", "&Nr Manual", 0, 100);
    btnDesagrupar = botao(Panel1, "btnDesagrupar", "&Desagrupar", 0, 192);
    BtnAgrupar = botao(Panel1, "BtnAgrupar", "&Agrupar", 0, 284);
    BtnVisualizar = botao(Panel1, "BtnVisualizar", "&Visualizar", 16, 376);
    BtnImp->move(468, BtnImp->y());
    BtnEmail = botao(Panel1, "BtnEmail", "&Email", 0, 560);
    BtnSair->move(652, BtnSair->y());

    auto* raiz = static_cast<QVBoxLayout*>(layout());
    raiz->insertSpacing(0, 34);
    raiz->insertWidget(1, corpo);
    raiz->insertWidget(2, DBGrid1, 1);

    // Print, preview and e-mail share BtnImpClick and differ only in the button passed as Sender.
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    Liga(BtnImp, [this] { BtnImpClick(BtnImp); });
    Liga(BtnVisualizar, [this] { BtnImpClick(BtnVisualizar); });
    Liga(BtnEmail, [this] { BtnImpClick(BtnEmail); });
    Liga(BtnAgrupar, [this] { BtnAgruparClick(); });
    Liga(btnDesagrupar, [this] { btnDesagruparClick(); });
    Liga(BtnManual, [this] { BtnManualClick(); });
    for (QLineEdit* e : {Ped, NF, Boleto})
        connect(e, &QLineEdit::returnPressed, this, [this] { nvx::core::Protegido([this] { BtnFiltrarClick(); }); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { nvx::core::Protegido([this] { DBCFChange(); }); });
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this] { nvx::core::Protegido([this] { DBSetBolChange(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { nvx::core::Protegido([this] { DBGrid1DblClick(); }); });
    // Makes the grid's current row the current record of Fin. The comparison stops the round trip
    // when mostraLinha has just selected the row that Fin is already on.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && Fin.recNo() != i.row() + 1)
            Fin.setRecNo(i.row() + 1);
    });

    // The settings rows of the working branch.
    nvx::db::Query setbol(&DM->connection());
    setbol.setSql(QStringLiteral("select codigo, nome, conta, diasprot from configbol where filial=:filial order by codigo"));
    setbol.setParam(QStringLiteral("filial"), nvx::core::principal().vFilial);
    setbol.open();
    // Adding the first item to an empty combo selects it, which would run DBSetBolChange on a
    // half-built form. The blocker lasts until the constructor ends, which is why that method is
    // called by hand further down.
    const QSignalBlocker quieto(DBSetBol);
    for (setbol.first(); !setbol.eof(); setbol.next()) {
        const QString codigo = setbol[QStringLiteral("CODIGO")].asString();
        // The item's data is a list read by position elsewhere: 0 is the code, 1 the name, 2 the
        // account and 3 the days to protest.
        DBSetBol->addItem(codigo + QStringLiteral(" - ") + setbol[QStringLiteral("NOME")].asString(),
                          QVariantList{codigo, setbol[QStringLiteral("NOME")].asString(), setbol[QStringLiteral("CONTA")].asString(),
                                       setbol[QStringLiteral("DIASPROT")].asInteger()});
    }
    // With several settings none is chosen, so the user has to pick one before issuing; a single
    // one is chosen at once.
    DBSetBol->setCurrentIndex(-1);
    if (DBSetBol->count() == 1)
        DBSetBol->setCurrentIndex(0);
    // The layout choice appears only when the base record has carne on; otherwise the combo stays
    // hidden on its first item, which is still what CriaBoletos receives.
    const bool carne = nvx::db::Field::toBool(DM->connection().scalar(QStringLiteral("select carne from base")));
    TitLayout->setVisible(carne);
    CBLayout->setVisible(carne);
    Memo1->clear();
    DBSetBolChange();
    LISTA_IMAGENS(this);
}

TFrmImpBolAv::~TFrmImpBolAv() = default;

void TFrmImpBolAv::formShow()
{
    TFrmModFiltro::formShow();
    facade();
}

void TFrmImpBolAv::formClose()
{
    // The facade lives from showing to closing; facade() makes a new one if the form is used
    // again.
    boletos_.reset();
    TFrmModFiltro::formClose();
}

// An empty text means no bank/carteira is chosen, which the callers test before going on.
QString TFrmImpBolAv::codigoSetBol() const
{
    return DBSetBol->currentIndex() < 0 ? QString() : DBSetBol->currentData().toList().value(0).toString();
}

// Chooses the setting with this code. A code that is not in the combo leaves the present choice as
// it is.
void TFrmImpBolAv::escolheSetBol(const QString& codigo)
{
    for (int i = 0; i < DBSetBol->count(); ++i) {
        if (DBSetBol->itemData(i).toList().value(0).toString() != codigo)
            continue;
        // Selecting the index that is already current emits no signal, so the fields and the
        // protest line are refreshed directly.
        if (DBSetBol->currentIndex() == i)
            DBSetBolChange();
        else
            DBSetBol->setCurrentIndex(i);
        return;
    }
}

// Replaces whatever the instructions held, including text typed by the user. With 5 days the line
// reads "SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO."; with 0 the box is left empty.
void TFrmImpBolAv::linhaProtesto(int dias)
{
    Memo1->clear();
    if (dias > 0)
        Memo1->setPlainText(u8("SUJEITO A PROTESTO APÓS ") + QString::number(dias) + QStringLiteral(" DIAS DO VENCIMENTO."));
}

void TFrmImpBolAv::DBSetBolChange()
{
    if (DBSetBol->currentIndex() < 0)
        return;
    const QVariantList s = DBSetBol->currentData().toList();
    LblSetBol->setText(s.value(1).toString());
    Conta->setText(s.value(2).toString());
    linhaProtesto(s.value(3).toInt());
}

// Runs at each change of the code, whether typed or set by the program. Fewer than six characters
// cause no lookup and clear the name. A customer found may also bring its own bank/carteira, which
// replaces the one chosen and rewrites the instructions.
void TFrmImpBolAv::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.size() < 6 || !Bib::AbreCliforn(QStringLiteral("C"), codigo)) {
        LblCF->clear();
        return;
    }
    const QString setbol = DM->CF[QStringLiteral("SETBOL")].asString().trimmed();
    if (!setbol.isEmpty())
        escolheSetBol(setbol);
    LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
}

void TFrmImpBolAv::BtnCFClick()
{
    const QVariantMap escolhido = nvx::core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this, QStringLiteral("BtnCFClick"));
    // An empty map means the search was closed without a choice, and the present customer stays.
    if (escolhido.isEmpty())
        return;
    // The customer's code brings its name and default bank/carteira along.
    DBCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    LblCF->setText(escolhido.value(QStringLiteral("NOME")).toString());
    DBCF->setFocus();
}

// The name is taken from the label, so it is empty while no customer has been found for the code.
QString TFrmImpBolAv::nomeCliente() const
{
    return LblCF->text().trimmed();
}

// Fills Fin with the unpaid instalments of payment form 'BR' of the working branch. The four
// criteria are reduced by CriterioBoleto to one condition with one value. Grouping and ungrouping
// call this again to reload the list, so it depends on the search fields still holding usable
// criteria.
void TFrmImpBolAv::BtnFiltrarClick()
{
    const QString ped = Ped->text().trimmed();
    const QString nf = NF->text().trimmed();
    const QString boleto = Boleto->text().trimmed();
    const QString cliente = DBCF->text().trimmed();
    if (ped.isEmpty() && nf.isEmpty() && boleto.isEmpty() && cliente.isEmpty())
        return;
    QString condicao;
    QVariant valor;
    if (!CriterioBoleto(ped, nf, boleto, cliente, &condicao, &valor))
        return;
    nvx::db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select * from movfin where %1 and fpg='BR' and baixa='N' and filial=:filial"
                            " order by nf, compl, nped")
                 .arg(condicao));
    q.setParam(QStringLiteral("valor"), valor);
    q.setParam(QStringLiteral("filial"), nvx::core::principal().vFilial);
    q.open();
    if (q.isEmpty()) {
        nvx::ui::warning(QStringLiteral("Não existem boletos em aberto com estes critérios"), kAtencao);
        return;
    }
    // The list may hold only one customer, because issuing reads a single payer from DBCF and
    // grouping stores a single customer. The test comes before Fin is emptied, so a refused search
    // leaves the former list in place.
    const QString primeiro = q[QStringLiteral("CLIFORN")].asString();
    for (q.first(); !q.eof(); q.next()) {
        if (q[QStringLiteral("CLIFORN")].asString() != primeiro) {
            nvx::ui::warning(QStringLiteral("Foram encontrados boletos de clientes diferentes para este número de Docto "
                                            "Fiscal.\rFiltre por número de pedido ou por cliente"),
                             kAtencao);
            return;
        }
    }
    Fin.emptyDataSet();
    for (q.first(); !q.eof(); q.next()) {
        Fin.append();
        for (const char* c : {"NPED", "NF", "SERIE", "BANCO", "NROBANCO", "DTPGTO", "VLPGTO", "DTVENCTO", "DTLCTO",
                              "DT_DOCTO", "DESCRICAO", "VENDEDOR", "COMISSAO", "GRUPO"})
            Fin[QString::fromLatin1(c)] = q[QString::fromLatin1(c)].value();
        // The key of the movfin row is kept as NREGEXT; the issue uses it to find the row again
        // and ungrouping passes it on.
        Fin[QStringLiteral("NREGEXT")] = q[QStringLiteral("NREG")].value();
        // The instalment is brought to two characters with leading zeros, so "1" becomes "01".
        Fin[QStringLiteral("COMPL")] = Bib::AlinhaDireita(q[QStringLiteral("COMPL")].asString().trimmed(), 2, QLatin1Char('0'));
        Fin[QStringLiteral("NDOCTO")] = q[QStringLiteral("NDOCTO")].asString();
        Fin.post();
    }
    Fin.first();
    const QString codigo = primeiro.trimmed();
    if (Bib::AchaCliente(QStringLiteral("C"), codigo)) {
        // A search by order, invoice or boleto number fills in the customer too. Setting the text
        // fires DBCFChange, so the customer's bank/carteira may be selected here as well, and
        // BtnImpClick later reads the payer by this code.
        DBCF->setText(codigo);
        LblCF->setText(DM->Clientes[QStringLiteral("NOME")].asString());
    }
    // When the order field is disabled the user cannot change the order searched for, and all its
    // instalments start marked. In an ordinary search the rows start unmarked, since IMP is not
    // copied from the query.
    if (!Ped->isEnabled()) {
        for (Fin.first(); !Fin.eof(); Fin.next()) {
            Fin.edit();
            Fin[QStringLiteral("IMP")] = QStringLiteral("S");
            Fin.post();
        }
        Fin.first();
    }
    mostraLinha();
}

// Selects in the grid the row of Fin's current record: record 3 is model row 2. An empty list has
// no row to select.
void TFrmImpBolAv::mostraLinha()
{
    if (Fin.isEmpty())
        return;
    const QModelIndex i = DBGrid1->model()->index(Fin.recNo() - 1, 0);
    DBGrid1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Any state other than "S" becomes "S", so a boleto already issued ("I") can be marked again for
// another print.
void TFrmImpBolAv::DBGrid1DblClick()
{
    if (Fin.isEmpty())
        return;
    Fin.edit();
    Fin[QStringLiteral("IMP")] = Fin[QStringLiteral("IMP")].asString() == QLatin1String("S") ? QString() : QStringLiteral("S");
    Fin.post();
}

void TFrmImpBolAv::BtnVisClick(QObject*)
{
    // The caption tells which action comes next and is switched at the end. Both directions
    // overwrite IMP on all rows, the "I" of issued ones included.
    const bool marca = BtnVis->text() == QLatin1String("&Todos");
    const int linha = Fin.recNo();
    for (Fin.first(); !Fin.eof(); Fin.next()) {
        Fin.edit();
        Fin[QStringLiteral("IMP")] = marca ? QStringLiteral("S") : QString();
        Fin.post();
    }
    // The loop leaves the cursor past the last row, so the user's row is restored when there was
    // one.
    if (linha > 0)
        Fin.setRecNo(linha);
    BtnVis->setText(marca ? QStringLiteral("&Desmarca") : QStringLiteral("&Todos"));
}

void TFrmImpBolAv::habilitaEmissao(bool sim)
{
    for (QWidget* w : {static_cast<QWidget*>(BtnImp), static_cast<QWidget*>(BtnVisualizar), static_cast<QWidget*>(BtnEmail),
                       static_cast<QWidget*>(DBGrid1)})
        w->setEnabled(sim);
}

namespace {

// The buttons and the grid back on however the issue ends.
struct EmissaoEmCurso {
    explicit EmissaoEmCurso(std::function<void(bool)> habilita) : habilita_(std::move(habilita)) { habilita_(false); }
    ~EmissaoEmCurso() { habilita_(true); }
    std::function<void(bool)> habilita_;
};

bool vazio(const nvx::db::Field& f)
{
    return f.asString().trimmed().isEmpty();
}

} // namespace

TFrmUtilBoletos& TFrmImpBolAv::facade()
{
    if (!boletos_)
        boletos_ = std::make_unique<TFrmUtilBoletos>(this);
    return *boletos_;
}

// Copies the current row of Fin into the structure that the issuing code works on, so the cursor
// must be on the wanted row.
TituloBoleto TFrmImpBolAv::tituloDaLinha()
{
    TituloBoleto t;
    t.NREG = int(Fin[QStringLiteral("NREGEXT")].asLargeInt());
    t.NF = Fin[QStringLiteral("NF")].asString();
    t.NPED = Fin[QStringLiteral("NPED")].asString();
    t.SERIE = Fin[QStringLiteral("SERIE")].asString();
    t.COMPL = Fin[QStringLiteral("COMPL")].asString();
    t.NDOCTO = Fin[QStringLiteral("NDOCTO")].asString().trimmed();
    t.BANCO = Fin[QStringLiteral("BANCO")].asString().trimmed();
    t.NROBANCO = Fin[QStringLiteral("NROBANCO")].asString().trimmed();
    t.CONTA = Fin[QStringLiteral("CONTA")].asString();
    t.DESCRICAO = Fin[QStringLiteral("DESCRICAO")].asString();
    t.DTLCTO = Fin[QStringLiteral("DTLCTO")].asDate();
    // Both dates of the title come from DTPGTO, the date the grid heads "Vencimento"; the row's
    // own DTVENCTO serves only to sort the list.
    t.DTVENCTO = Fin[QStringLiteral("DTPGTO")].asDate();
    t.DTPGTO = Fin[QStringLiteral("DTPGTO")].asDate();
    t.VLPGTO = Fin[QStringLiteral("VLPGTO")].asCurrency();
    t.GRUPO = Fin[QStringLiteral("GRUPO")].asInteger();
    return t;
}

// Works in stages: check and collect the marked rows, read the settings and the payer, store
// numbers and records, update the grid, and only then print, preview or make the PDF. The marks
// are collected first because the later steps move the cursor of Fin.
void TFrmImpBolAv::BtnImpClick(QObject* Sender)
{
    if (Fin.isEmpty())
        return;
    const QString codigo = codigoSetBol();
    if (codigo.isEmpty()) {
        nvx::ui::warning(kSelecioneBanco, kAtencao);
        return;
    }
    // A boleto already issued is printed again only under its own bank/carteira:
    // every marked row is checked, not only the current one.
    std::vector<TituloBoleto> titulos;
    for (Fin.first(); !Fin.eof(); Fin.next()) {
        if (Fin[QStringLiteral("IMP")].asString() != QLatin1String("S"))
            continue;
        // A row without a number can be issued under any setting; one that has a number must match
        // the chosen code. The return leaves Fin on the row that stopped the run.
        if (!vazio(Fin[QStringLiteral("NROBANCO")]) && Fin[QStringLiteral("BANCO")].asString().trimmed() != codigo) {
            nvx::ui::warning(u8("Não é possível reimprimir um boleto utilizando banco/carteira diferente do original.\r"
                                "Se deseja fazer isso, cancele o boleto anterior"),
                             kAtencao);
            return;
        }
        titulos.push_back(tituloDaLinha());
    }
    Fin.first();
    if (titulos.empty()) {
        nvx::ui::warning(QStringLiteral("Marque os boletos que deseja emitir"), kAtencao);
        return;
    }
    // The e-mail button issues as "PDF", since the message needs the file.
    const QString operacao = Sender == BtnImp ? QStringLiteral("Imprimir")
                             : Sender == BtnVisualizar ? QStringLiteral("Visualizar")
                                                       : QStringLiteral("PDF");
    // Placed after the first checks, so a refusal there does not touch the buttons; from here on,
    // leaving the method switches them back on.
    EmissaoEmCurso emCurso([this](bool sim) { habilitaEmissao(sim); });
    nvx::db::Connection& c = DM->connection();
    ConfigBoleto config;
    if (!ConfigBoleto::le(c, codigo, nvx::core::principal().vFilial, &config)) {
        nvx::ui::warning(u8("Não foi possível ler a configuração de boleto ") + codigo + QLatin1Char('.'), kAtencao);
        return;
    }
    PagadorBoleto pagador;
    if (!PagadorBoleto::le(c, QStringLiteral("C"), DBCF->text().trimmed(), &pagador)) {
        nvx::ui::warning(u8("Cliente não encontrado: ") + DBCF->text().trimmed(), kAtencao);
        return;
    }
    const QString dirdados = nvx::core::principal().Dirdados;
    // The folder has to exist before the boletos are finished, as the output file is named under
    // the same data directory.
    if (!Bib::CriaDiretorio(dirdados + QStringLiteral("boletos")))
        return;
    TFrmUtilBoletos& b = facade();
    if (!b.CriaBoletos(CBLayout->currentText(), config))
        return;
    // The numbers and the records in one step; nothing is printed when it fails.
    if (!b.EmiteTitulos(pagador, QStringLiteral("Avulso"), operacao, titulos, Memo1->toPlainText().split(QLatin1Char('\n'))))
        return;
    for (const TituloBoleto& t : titulos) {
        // Rows are found by key rather than by position, because titulos holds only the marked
        // ones. A key that is no longer in the list is passed over.
        if (!Fin.locate(QStringLiteral("NREGEXT"), qint64(t.NREG)))
            continue;
        Fin.edit();
        Fin[QStringLiteral("NROBANCO")] = t.NROBANCO;
        Fin[QStringLiteral("NDOCTO")] = t.NDOCTO;
        Fin[QStringLiteral("COMPL")] = t.COMPL;
        Fin[QStringLiteral("BANCO")] = t.BANCO;
        // "I" takes the row out of the marked ones, so pressing the button again does not issue it
        // a second time unless the user marks it.
        Fin[QStringLiteral("IMP")] = QStringLiteral("I");
        Fin.post();
    }
    Fin.first();
    mostraLinha();
    const QString arquivo = NomeArquivoBoletos(dirdados, pagador.CODIGO, pagador.NOME);
    // The numbers are stored: a print that fails now is printed again with them.
    try {
        b.FinalizaBoletos(operacao, arquivo);
    } catch (const std::exception& e) {
        nvx::ui::warning(QString::fromUtf8(e.what()), kAtencao);
        return;
    }
    // Reached only when the file was finished without an exception, so a failed output is not
    // mailed.
    if (Sender == BtnEmail)
        b.EnviarEmail(pagador, arquivo);
}

// Joins the marked instalments into one new boleto. Nothing is written until the dialog is
// confirmed, and a row already grouped or already numbered stops the whole operation.
void TFrmImpBolAv::BtnAgruparClick()
{
    if (Fin.isEmpty())
        return;
    if (codigoSetBol().isEmpty()) {
        nvx::ui::warning(kSelecioneBanco, kAtencao);
        return;
    }
    std::vector<ParcelaBoleto> parcelas;
    QDate dtLcto;
    for (Fin.first(); !Fin.eof(); Fin.next()) {
        if (Fin[QStringLiteral("IMP")].asString() != QLatin1String("S"))
            continue;
        if (Fin[QStringLiteral("GRUPO")].asInteger() > 0) {
            nvx::ui::warning(u8("Não é possível agrupar boleto já agrupado!"), kAtencao);
            return;
        }
        if (!vazio(Fin[QStringLiteral("NROBANCO")])) {
            nvx::ui::warning(u8("Não é possível agrupar boleto já emitido!"), kAtencao);
            return;
        }
        // The entry date of the group is that of the first marked row in list order.
        if (parcelas.empty())
            dtLcto = Fin[QStringLiteral("DTLCTO")].asDate();
        parcelas.push_back({Fin[QStringLiteral("NREGEXT")].asLargeInt(), Fin[QStringLiteral("NF")].asInteger(),
                            Fin[QStringLiteral("NPED")].asInteger(), Fin[QStringLiteral("COMPL")].asString().trimmed(),
                            Fin[QStringLiteral("VLPGTO")].asCurrency()});
    }
    // The due date first shown in the dialog is that of the list's last row; the one stored is
    // whatever the dialog holds when it is confirmed.
    Fin.last();
    const QDate vencimento = Fin[QStringLiteral("DTPGTO")].asDate();
    // Counted after the loop, so zero and one marked row get the same message.
    if (parcelas.size() < 2) {
        nvx::ui::warning(QStringLiteral("Selecione mais de um boleto para agrupar!"), kAtencao);
        return;
    }
    const ResumoGrupo resumo = ResumeGrupo(parcelas);
    TFrmAgrupaBol d(this);
    d.LblValorBol->setText(formatMoney(resumo.total.toDouble(), 2));
    d.DtVencto->setDate(vencimento);
    d.lbPed->setText(quebras(kAgrupados + resumo.linhas));
    // Both lists filled means that invoices and orders are being mixed, which is allowed but
    // pointed out.
    if (!resumo.nfs.isEmpty() && !resumo.peds.isEmpty())
        d.lbMensagem->setText(quebras(u8("Você está agrupando pedidos e notas \rno mesmo boleto. Deseja continuar?")));
    if (d.showModal() != nvx::ui::mrOk)
        return;
    NovoGrupo g;
    g.parcelas = parcelas;
    g.cliforn = DBCF->text().trimmed();
    g.filial = nvx::core::principal().vFilial;
    g.caixa = nvx::core::principal().vNCaixa;
    g.descricao = DescricaoGrupo(resumo, nomeCliente());
    g.dtLcto = dtLcto;
    g.vencimento = d.DtVencto->date();
    g.dtDocto = nvx::core::agoraServidor().date();
    qint64 grupo = 0;
    try {
        grupo = SalvaGrupo(DM->connection(), g);
    } catch (const GrupoAlterado& e) {
        nvx::ui::warning(QString::fromUtf8(e.what()), kAtencao);
        return;
    }
    // The grouped instalments and the new title are read again from the database, and the new
    // group is then made the current row.
    BtnFiltrarClick();
    if (Fin.locate(QStringLiteral("GRUPO"), grupo))
        mostraLinha();
}

// Undoes the group of the current row, whatever the marks say. The dialog only asks for
// confirmation: it lists the instalments kept in agrfin and its date is locked.
void TFrmImpBolAv::btnDesagruparClick()
{
    if (Fin.isEmpty())
        return;
    const qint64 grupo = Fin[QStringLiteral("GRUPO")].asLargeInt();
    if (grupo <= 0) {
        nvx::ui::warning(u8("Boleto não agrupado!"), kAtencao);
        return;
    }
    nvx::db::Query salvas(&DM->connection());
    salvas.setSql(QStringLiteral("select nf, nped, compl, vlpgto from agrfin where grupo=:grupo order by nreg"));
    salvas.setParam(QStringLiteral("grupo"), grupo);
    salvas.open();
    QString linhas = kAgrupados;
    for (salvas.first(); !salvas.eof(); salvas.next()) {
        const QString compl_ = salvas[QStringLiteral("COMPL")].asString().trimmed();
        // The invoice number comes before the order number, and an empty instalment is written as
        // 0: invoice 123, instalment 2 starts as "NF 123/2 R$", and order 45 without an instalment
        // as "Ped 45/0 R$".
        linhas += (salvas[QStringLiteral("NF")].asInteger() > 0 ? QStringLiteral("NF ") + salvas[QStringLiteral("NF")].asString()
                                                               : QStringLiteral("Ped ") + salvas[QStringLiteral("NPED")].asString())
                  + QLatin1Char('/') + (compl_.isEmpty() ? QStringLiteral("0") : compl_) + QStringLiteral(" R$")
                  + formatMoney(salvas[QStringLiteral("VLPGTO")].asFloat(), 2) + QLatin1Char('\r');
    }
    TFrmAgrupaBol d(this);
    d.lbPed->setText(quebras(linhas));
    d.LblValorBol->setText(QStringLiteral("R$") + formatMoney(Fin[QStringLiteral("VLPGTO")].asFloat(), 2));
    d.DtVencto->setDate(Fin[QStringLiteral("DTPGTO")].asDate());
    d.DtVencto->setEnabled(false);
    // An issued boleto can still be ungrouped; the text only reminds the user to cancel it at the
    // bank as well.
    if (!vazio(Fin[QStringLiteral("NROBANCO")]))
        d.lbMensagem->setText(quebras(u8("Este boleto já foi emitido. Se ele foi enviado para \ra instituição bancária, "
                                         "realize o cancelamento dele \rjunto a mesma.")));
    if (d.showModal() != nvx::ui::mrOk)
        return;
    try {
        DesfazGrupo(DM->connection(), grupo, Fin[QStringLiteral("NREGEXT")].asLargeInt());
    } catch (const GrupoAlterado& e) {
        nvx::ui::warning(QString::fromUtf8(e.what()), kAtencao);
        return;
    }
    BtnFiltrarClick();
}

// Gives the current row a number typed by the user. The title is built and stored first, and Fin
// is changed only after GravaNumeroManual answers Gravado, so a refused number leaves the grid as
// it was.
void TFrmImpBolAv::BtnManualClick()
{
    if (Fin.isEmpty())
        return;
    const QString codigo = codigoSetBol();
    if (codigo.isEmpty()) {
        nvx::ui::warning(kSelecioneBanco, kAtencao);
        return;
    }
    TFrmBolManual d(this);
    d.cliente->setText(QStringLiteral("Cliente: ") + nomeCliente());
    d.vencto->setText(QStringLiteral("Vencto: ") + formatShortDate(Fin[QStringLiteral("DTPGTO")].asDate()) + QStringLiteral("  Valor: ")
                      + formatMoney(Fin[QStringLiteral("VLPGTO")].asFloat(), 2) + QStringLiteral("  NFiscal: ")
                      + Fin[QStringLiteral("NF")].asString());
    if (d.showModal() != nvx::ui::mrOk)
        return;
    TituloBoleto t = tituloDaLinha();
    // The number is filled with zeros on the left up to the 12 characters of NROBANCO: "4567"
    // becomes "000000004567".
    t.NROBANCO = Bib::AlinhaDireita(d.NBOL->text().trimmed(), 12, QLatin1Char('0'));
    const int nf = Fin[QStringLiteral("NF")].asInteger();
    const int nped = Fin[QStringLiteral("NPED")].asInteger();
    // The document number is the invoice followed by the two-digit instalment: invoice 123 and
    // instalment "01" give "12301". Without an invoice the row keeps the document number it had.
    if (nf > 0)
        t.NDOCTO = QString::number(nf) + Bib::AlinhaDireita(t.COMPL, 2, QLatin1Char('0'));
    t.BANCO = codigo;
    const QString nome = nomeCliente();
    // The description names the invoice if there is one, then the order, and the document number
    // when both are zero.
    t.DESCRICAO = nf > 0     ? QStringLiteral("NFE: ") + QString::number(nf) + QLatin1Char(' ') + nome
                  : nped > 0 ? QStringLiteral("PED: ") + QString::number(nped) + QLatin1Char(' ') + nome
                             : QStringLiteral("Nr Docto: ") + t.NDOCTO + QLatin1Char(' ') + nome;
    switch (GravaNumeroManual(DM->connection(), facade(), t, nvx::core::principal().vFilial)) {
    case NumeroManual::JaUsado:
        nvx::ui::warning(u8("Este número de boleto já pertence a outro título"), kAtencao);
        return;
    case NumeroManual::Falhou:
        nvx::ui::warning(u8("Não foi possível gravar o número do boleto."), kAtencao);
        return;
    case NumeroManual::Gravado:
        break;
    }
    Fin.edit();
    Fin[QStringLiteral("NROBANCO")] = t.NROBANCO;
    Fin[QStringLiteral("NDOCTO")] = t.NDOCTO;
    Fin[QStringLiteral("BANCO")] = t.BANCO;
    // Cut to the 70 characters the field has in Fin; the text handed to GravaNumeroManual is not
    // cut here.
    Fin[QStringLiteral("DESCRICAO")] = t.DESCRICAO.left(70);
    Fin[QStringLiteral("IMP")] = QStringLiteral("I");
    Fin.post();
}

} // namespace nvx::receivables
