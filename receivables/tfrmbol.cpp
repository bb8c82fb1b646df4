/*
 * Turns open receivables with payment form BR into boletos in two steps. A search fills DM->Bol,
 * where group numbers are typed; grouping leads to DM->AxBol, where rows are marked with TIPO 'S'
 * and counted in vQtde and vValor. The marked rows are then printed, mailed, sent as a remittance
 * or merely recorded, and each of these ways stores them through marcados() and
 * GravaBoletosDoPeriodo. The helper boletos_ does the grouping and the output; formShow creates it
 * and formClose releases it. Both data sets are shared through DM, so methods that walk them have
 * to mind the current record.
 */
#include "receivables/tfrmbol.h"
#include "boleto/component/envboletoexception.h"
#include "boleto/component/tnvboleto.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_pastas.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "parties/fichas.h"
#include "platform/ui/ui.h"
#include "receivables/emissaoperiodo.h"
#include "receivables/listabaixa.h"
#include "receivables/listaboletos.h"
#include "receivables/remessas/entradaremessa.h"
#include "receivables/tfrmemailbol.h"
#include "receivables/tfrmrelbol.h"
#include "receivables/utilboletos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <map>

namespace nvx::receivables {

using core::DM;

namespace {

const QString kEtapa1 = QStringLiteral("Etapa 1 -  Agrupar Boletos");

// Null reads as empty and padding is cut, so tests such as TIPO against "S" need no null check of
// their own.
QString texto(const db::DataSet& ds, const char* campo)
{
    const db::Field& f = ds[QLatin1String(campo)];
    return f.isNull() ? QString() : f.asString().trimmed();
}

// An invoice or order number that is there (not empty, not 0).
QString numero(const db::DataSet& ds, const char* campo)
{
    // The empty answer matters in emite, where a missing invoice number makes the order number
    // take its place.
    const QString t = texto(ds, campo);
    return t == QLatin1String("0") ? QString() : t;
}

// The mark column of step 2 as the check-mark picture.
class GradeAxBol : public QIdentityProxyModel {
public:
    // `fonte` is the model being wrapped and `dados` the data set model beneath it. Rows and
    // columns are used unchanged on both, so the two must keep the same layout.
    GradeAxBol(QAbstractItemModel* fonte, db::DataSetModel* dados, QObject* parent)
        : QIdentityProxyModel(parent), dados_(dados)
    {
        setSourceModel(fonte);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        db::DataSet* ds = dados_->dataSet();
        const int campo = dados_->fieldIndex(index.column());
        // The field name decides, not the column position, so reordering the grid's columns does
        // not move the picture.
        if (!ds || campo < 0 || ds->field(campo).name().compare(QLatin1String("TIPO"), Qt::CaseInsensitive) != 0)
            return QIdentityProxyModel::data(index, role);
        // Without this the letter S would stand beside the picture.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QVariant();
        if (role == Qt::DecorationRole)
            return ds->valueAt(index.row(), campo).toString().trimmed() == QLatin1String("S") ? QVariant(core::ImagemSN(0))
                                                                                            : QVariant();
        return QIdentityProxyModel::data(index, role);
    }

private:
    db::DataSetModel* dados_;
};

QPushButton* botao(QWidget* pai, QHBoxLayout* linha, const char* nome, const char* rotulo, int tag = 0)
{
    QPushButton* b = core::CriaBotao(pai, nome, rotulo, tag);
    // Qt makes push buttons in a dialog auto-default, and Enter in a field could then click one of
    // them.
    b->setAutoDefault(false);
    linha->addWidget(b);
    return b;
}

// A position of Bol and AxBol to come back to.
struct Posicao {
    // Record numbers start at 1, so a position of 0 or less is treated as nothing to return to.
    explicit Posicao(db::DataSet& ds) : ds_(ds), linha_(ds.recNo()) {}
    ~Posicao()
    {
        // Runs on every way out of the scope, exceptions included. The upper bound covers a list
        // that has shrunk: position 8 is not restored when 5 records remain.
        if (linha_ > 0 && linha_ <= ds_.recordCount())
            ds_.setRecNo(linha_);
    }
    db::DataSet& ds_;
    int linha_;
};

} // namespace

TFrmBol::TFrmBol(QWidget* parent) : core::TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmBol"));
    setWindowTitle(u8("Boleto Bancário"));
    setProperty("HelpContext", 5092);
    resize(900, 600);
    auto* raiz = new QVBoxLayout(this);
    LblProcesso = core::CriaRotulo(this, "LblProcesso", "");
    LblProcesso->setText(kEtapa1);
    QFont negrito = LblProcesso->font();
    negrito.setBold(true);
    LblProcesso->setFont(negrito);
    Pessoa = new core::GrupoRadio(this, "Pessoa", "Pessoa", {"Ambas", "Física", "Jurídica"}, 0);
    auto* topo = new QHBoxLayout;
    topo->addWidget(LblProcesso, 1);
    topo->addWidget(Pessoa);
    raiz->addLayout(topo);
    // Both steps are pages of this one widget; BtnGrupoClick goes forward and BtnVoltarClick goes
    // back.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    // Step 1.
    Grupo = new QWidget(PageControl1);
    Grupo->setObjectName(QStringLiteral("Grupo"));
    auto* g = new QVBoxLayout(Grupo);
    auto* criterios = new QHBoxLayout;
    // Adds label and field to the row of criteria at once, so the order of the calls is the order
    // on screen.
    const auto data = [&](const char* nome, const char* rotulo) {
        criterios->addWidget(core::CriaRotulo(Grupo, "", rotulo));
        auto* e = new QLineEdit(Grupo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(100);
        criterios->addWidget(e);
        return e;
    };
    EdtInicio = data("EdtInicio", "Período:");
    EdtFim = data("EdtFim", "a");
    TipoData = new core::GrupoRadio(Grupo, "TipoData", "Data", {"Data de Emissão", "Vencimento"}, 0);
    criterios->addWidget(TipoData);
    MostraTodos = new QCheckBox(QStringLiteral("Mostrar todos"), Grupo);
    MostraTodos->setObjectName(QStringLiteral("MostraTodos"));
    Reimpr = new QCheckBox(u8("Reimpressão"), Grupo);
    Reimpr->setObjectName(QStringLiteral("Reimpr"));
    criterios->addWidget(MostraTodos);
    criterios->addWidget(Reimpr);
    BtnFiltrar = core::CriaBotao(Grupo, "BtnFiltrar", "&Filtrar", 5);
    BtnFiltrar->setAutoDefault(false);
    criterios->addWidget(BtnFiltrar);
    criterios->addStretch(1);
    g->addLayout(criterios);
    DBGrid1 = CriaGradeBaixa(Grupo, &DM->Bol,
                             {QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("DTLCTO"), QStringLiteral("DTPGTO"),
                              QStringLiteral("NPED"), QStringLiteral("NF"), QStringLiteral("VLPGTO")},
                             {QStringLiteral("Grupo"), QStringLiteral("Cliente"), u8("Emissão"), QStringLiteral("Vencto"),
                              QStringLiteral("Pedido"), QStringLiteral("NFiscal"), QStringLiteral("Valor")},
                             {QStringLiteral("GRUPO")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    g->addWidget(DBGrid1, 1);
    auto* botoes1 = new QHBoxLayout;
    botoes1->addStretch(1);
    BtnGrupo = botao(Grupo, botoes1, "BtnGrupo", "&Agrupar");
    // Grouping needs a list: BtnFiltrarClick sets this from the result of the search, and
    // fechaLista switches it off again.
    BtnGrupo->setEnabled(false);
    BtnSair = botao(Grupo, botoes1, "BtnSair", "&Sair", 3);
    g->addLayout(botoes1);
    PageControl1->addWidget(Grupo);

    // Step 2.
    Boleto = new QWidget(PageControl1);
    Boleto->setObjectName(QStringLiteral("Boleto"));
    auto* b = new QVBoxLayout(Boleto);
    auto* banco = new QHBoxLayout;
    banco->addWidget(core::CriaRotulo(Boleto, "", "Bco/Carteira"));
    DBSetBol = new QComboBox(Boleto);
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    banco->addWidget(DBSetBol);
    LblSetBol = core::CriaRotulo(Boleto, "LblSetBol");
    Conta = core::CriaRotulo(Boleto, "Conta");
    banco->addWidget(LblSetBol, 1);
    banco->addWidget(Conta, 1);
    b->addLayout(banco);
    DBGrid2 = CriaGradeBaixa(Boleto, &DM->AxBol,
                             {QStringLiteral("GRUPO"), QStringLiteral("CLIENTE"), QStringLiteral("DESCR"), QStringLiteral("NDOCTO"),
                              QStringLiteral("DTVENCTO"), QStringLiteral("VALOR"), QStringLiteral("TIPO")},
                             {QStringLiteral("Grupo"), QStringLiteral("Cliente"), u8("Descrição"), QStringLiteral("Nr Docto"),
                              QStringLiteral("Vencto"), QStringLiteral("Valor"), QStringLiteral("Imp")},
                             {QStringLiteral("NDOCTO")});
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // The grid already has an identity proxy over a DataSetModel, and the casts count on exactly
    // that pair. The new proxy goes on top, while the inner model is passed along to tell which
    // field a column shows.
    DBGrid2->setModel(new GradeAxBol(DBGrid2->model(), dynamic_cast<db::DataSetModel*>(
                                                           static_cast<QIdentityProxyModel*>(DBGrid2->model())->sourceModel()),
                                     DBGrid2));
    b->addWidget(DBGrid2, 1);
    auto* rodape = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(Boleto);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(60);
    rodape->addWidget(Memo1, 1);
    Qtde = core::CriaRotulo(Boleto, "Qtde", "0");
    Valor = core::CriaRotulo(Boleto, "Valor", "0,00");
    rodape->addWidget(Qtde);
    rodape->addWidget(Valor);
    b->addLayout(rodape);
    auto* botoes2 = new QHBoxLayout;
    BtnMTodos = botao(Boleto, botoes2, "BtnMTodos", "&Todos");
    BtnVoltar = botao(Boleto, botoes2, "BtnVoltar", "&Voltar");
    BtnImp = botao(Boleto, botoes2, "BtnImp", "&Imprimir", 16);
    BtnEmail = botao(Boleto, botoes2, "BtnEmail", "&Email");
    BtnRel = botao(Boleto, botoes2, "BtnRel", "&Relatório");
    BtnExp = botao(Boleto, botoes2, "BtnExp", "Re&messa");
    BtnGravar = botao(Boleto, botoes2, "BtnGravar", "&Gravar");
    BtnFim = botao(Boleto, botoes2, "BtnFim", "&Sair", 3);
    b->addLayout(botoes2);
    PageControl1->addWidget(Boleto);
    PageControl1->setCurrentWidget(Grupo);

    // The period starts as the last 15 days up to today: on 20/05/2025 it reads 05/05/2025 to
    // 20/05/2025.
    const QDate hoje = core::agoraServidor().date();
    EdtInicio->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
    EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnGrupo, [this] { BtnGrupoClick(); });
    Liga(BtnVoltar, [this] { BtnVoltarClick(); });
    Liga(BtnMTodos, [this] { BtnMTodosClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnExp, [this] { BtnExpClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    Liga(BtnRel, [this] { BtnRelClick(); });
    for (QPushButton* s : {BtnSair, BtnFim})
        Liga(s, [this] {
            DM->Bol.close();
            setModalResult(ui::mrCancel);
        });
    // Other criteria need a new search.
    for (QButtonGroup* grupo : {Pessoa->grupo(), TipoData->grupo()})
        connect(grupo, &QButtonGroup::idClicked, this, [this] { fechaLista(); });
    for (QCheckBox* c : {MostraTodos, Reimpr})
        connect(c, &QCheckBox::toggled, this, [this] { fechaLista(); });
    // This signal also fires when code changes the selection, which is why formShow blocks it
    // while refilling the box.
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this] { core::Protegido([this] { DBSetBolChange(); }); });
    connect(DBGrid2, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click on an editable cell is meant for typing, so just the read-only cells
        // toggle the mark.
        if (!(i.flags() & Qt::ItemIsEditable))
            core::Protegido([this] { DBGrid2DblClick(); });
    });
    LISTA_IMAGENS(this);
}

TFrmBol::~TFrmBol() = default;

bool TFrmBol::ModoCarne() const
{
    // The window title is the switch: its first five characters decide. The constructor's title
    // gives "Bolet", hence the ordinary mode; a caller gets the other one by setting a title that
    // starts with "Carnê". Rewording the title therefore changes how step 2 looks.
    return windowTitle().left(5) == u8("Carnê");
}

void TFrmBol::formShow()
{
    // The settings rows of the working branch.
    const QSignalBlocker quieto(DBSetBol);
    // The signals stay blocked to the end of the method, since a QComboBox selects the first item
    // added to an empty box and would run DBSetBolChange for a choice nobody made.
    DBSetBol->clear();
    db::Query setbol(&DM->connection());
    setbol.setSql(QStringLiteral("select codigo, nome, conta, diasprot from configbol where filial=:filial order by codigo"));
    setbol.setParam(QStringLiteral("filial"), core::principal().vFilial);
    // The item data is read by position elsewhere: 0 is the code, 1 the name, 2 the account, 3 the
    // days to protest. A change of order has to be carried into codigoSetBol, DBSetBolChange and
    // gravacaoPermitida.
    for (setbol.open(); !setbol.eof(); setbol.next())
        DBSetBol->addItem(texto(setbol, "CODIGO") + QStringLiteral(" - ") + texto(setbol, "NOME"),
                          QVariantList{texto(setbol, "CODIGO"), texto(setbol, "NOME"), texto(setbol, "CONTA"),
                                       setbol[QStringLiteral("DIASPROT")].asInteger()});
    // Leaves nothing selected, so codigoSetBol is empty and gravacaoPermitida refuses until the
    // user picks a row.
    DBSetBol->setCurrentIndex(-1);
    // Each showing starts with a fresh helper, an empty bank code and both lists closed, so
    // nothing carries over from an earlier use.
    boletos_ = std::make_unique<TFrmUtilBoletos>(this);
    vCodBanco.clear();
    DM->AxBol.close();
    DM->Bol.close();
}

void TFrmBol::formClose()
{
    // Code that runs later cannot count on the helper being there; BtnFiltrarClick creates it
    // again if needed.
    boletos_.reset();
}

void TFrmBol::fechaLista()
{
    // A list found under the old criteria must not be grouped under the new ones, so the list and
    // the button go together.
    DM->Bol.close();
    BtnGrupo->setEnabled(false);
}

QString TFrmBol::codigoSetBol() const
{
    return DBSetBol->currentIndex() < 0 ? QString() : DBSetBol->currentData().toList().value(0).toString();
}

void TFrmBol::BtnFiltrarClick()
{
    QDate inicio, fim;
    // Both dates are converted before the query is built, so a bad one leaves the present list as
    // it is.
    if (!Bib::TentaConverteData(EdtInicio->text(), &inicio) || !Bib::TentaConverteData(EdtFim->text(), &fim)) {
        ui::showMessage(u8("Data inválida"));
        return;
    }
    // The inner join drops a title whose customer code has no type 'C' record. With m.* the list
    // carries the movfin columns the later steps read, such as NROBANCO and COMPL.
    QString sql = QStringLiteral("select m.*, c.nome as nome from movfin m join cliforn c on c.codigo=m.cliforn and c.tipo='C'"
                                 " where ");
    // Index 0 searches by issue date, otherwise by due date. The upper bound differs too: for
    // issue dates it runs to 23:59:59, so a launch of 31/05 at 14:30 is found by a period ending
    // on 31/05.
    sql += TipoData->currentIndex() == 0 ? QStringLiteral("m.dtlcto between :inicio and :fim")
                                         : QStringLiteral("m.dtpgto between :inicio and :fim");
    sql += QStringLiteral(" and m.fpg='BR' and m.baixa='N'");
    // A filled document number marks a title as already issued. Reprinting looks for those and the
    // normal search for the others, with blanks counting as unfilled.
    sql += Reimpr->isChecked() ? QStringLiteral(" and m.ndocto is not null and trim(m.ndocto)<>''")
                               : QStringLiteral(" and (m.ndocto is null or trim(m.ndocto)='')");
    // Unless the box is ticked, titles without an invoice number above 0 stay out.
    if (!MostraTodos->isChecked())
        sql += QStringLiteral(" and m.nf is not null and m.nf>0");
    if (Pessoa->currentIndex() == 1)
        sql += QStringLiteral(" and c.fj='F'");
    else if (Pessoa->currentIndex() == 2)
        sql += QStringLiteral(" and c.fj='J'");
    // Titles that already carry a group number are left out. Sorting by customer first brings one
    // customer's instalments together for the typing of group numbers.
    sql += QStringLiteral(" and m.filial=:filial and coalesce(m.grupo,0)=0"
                          " order by c.nome, m.cliforn, m.dtpgto, m.nf, m.nped, m.compl");
    // Dates kept as the day, so that a launch stamped with a time still counts.
    const QVariantMap parametros{{QStringLiteral("inicio"), inicio},
                                 {QStringLiteral("fim"), TipoData->currentIndex() == 0 ? QVariant(QDateTime(fim, QTime(23, 59, 59)))
                                                                                      : QVariant(fim)},
                                 {QStringLiteral("filial"), core::principal().vFilial}};
    // formClose may have released the helper since the last search.
    if (!boletos_)
        boletos_ = std::make_unique<TFrmUtilBoletos>(this);
    BtnGrupo->setEnabled(boletos_->FiltraBoletos(sql, true, parametros));
}

// Checks the typed groups before anything is built, so a refusal leaves the user in step 1 with
// the list intact.
void TFrmBol::BtnGrupoClick()
{
    db::Query& Bol = DM->Bol;
    if (!Bol.active() || Bol.isEmpty())
        return;
    // A group number typed in step 1 stands for one customer's boleto.
    QHash<int, QString> clienteDoGrupo;
    // The first row of a group sets its customer and later rows must agree. Group 3 on customer 10
    // and again on customer 12 stops here with the message; twice on customer 10 passes.
    for (Bol.first(); !Bol.eof(); Bol.next()) {
        const int grupo = Bol[QStringLiteral("GRUPO")].asInteger();
        const QString cliente = texto(Bol, "CLIFORN");
        const auto achado = clienteDoGrupo.constFind(grupo);
        if (achado == clienteDoGrupo.constEnd()) {
            clienteDoGrupo.insert(grupo, cliente);
        } else if (achado.value() != cliente) {
            Bol.first();
            ui::showMessage(u8("O grupo %1 reúne boletos de clientes diferentes.").arg(grupo));
            return;
        }
    }
    // The numbers as typed decide the order of the groups.
    Bol.setIndexFieldNames(QString());
    // The index is cleared and then set again so that the order is taken afresh from the numbers
    // just typed.
    Bol.setIndexFieldNames(QStringLiteral("GRUPO"));
    // The title goes over before AgrupaBoletos runs, as it also carries the mode that ModoCarne
    // reads.
    boletos_->setWindowTitle(windowTitle());
    boletos_->AgrupaBoletos();
    LblProcesso->setText(QStringLiteral("Etapa 2 - Imprimir/Remessa/Gravar Boletos"));
    const bool carne = ModoCarne();
    // Column 2 is DESCR, hidden for a carnê; column 1, the customer, takes the freed width.
    DBGrid2->setColumnHidden(2, carne);
    if (carne)
        DBGrid2->setColumnWidth(1, 370);
    // The totals follow the marks made in step 2, so they start again from zero with each new
    // grouping.
    vQtde = 0;
    vValor = Currency();
    mostraTotais();
    DM->AxBol.first();
    PageControl1->setCurrentWidget(Boleto);
    Pessoa->hide();
}

void TFrmBol::BtnVoltarClick()
{
    LblProcesso->setText(QStringLiteral("Etapa 1 - Agrupar boletos"));
    // Just the page changes: Bol stays open with its typed numbers, which can be corrected and
    // grouped again.
    PageControl1->setCurrentWidget(Grupo);
    Pessoa->show();
}

void TFrmBol::DBSetBolChange()
{
    // An index of -1 means no selection, and the labels and the helper keep their values.
    if (DBSetBol->currentIndex() < 0)
        return;
    const QVariantList s = DBSetBol->currentData().toList();
    const QString codigo = s.value(0).toString();
    LblSetBol->setText(s.value(1).toString());
    Conta->setText(QStringLiteral("Conta: ") + s.value(2).toString());
    // The bank is the first three characters of the settings code: a code of 10401 gives 104. The
    // driver test and the special case in BtnExpClick work with this short form.
    vCodBanco = codigo.left(3);
    // The helper keeps its own copies of both codes, which have to follow the choice on screen.
    if (boletos_) {
        boletos_->vCodBanco = vCodBanco;
        boletos_->vCodBol = codigo;
    }
    // A new choice replaces the instructions, including text the user has typed. The protest line
    // appears for more than 0 days: 5 gives "SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO."
    Memo1->clear();
    if (s.value(3).toInt() > 0)
        Memo1->setPlainText(u8("SUJEITO A PROTESTO APÓS ") + QString::number(s.value(3).toInt())
                            + QStringLiteral(" DIAS DO VENCIMENTO."));
}

void TFrmBol::mostraTotais()
{
    Qtde->setText(formatNumber(vQtde, 0));
    Valor->setText(formatMoney(vValor.toDouble(), 2));
}

void TFrmBol::DBGrid2DblClick()
{
    db::DataSet& AxBol = DM->AxBol;
    if (!AxBol.active() || AxBol.isEmpty())
        return;
    // The old state is read before the edit, because it decides both the new mark and the
    // direction in which the totals move.
    const bool marcado = texto(AxBol, "TIPO") == QLatin1String("S");
    AxBol.edit();
    AxBol[QStringLiteral("TIPO")] = marcado ? QString() : QStringLiteral("S");
    AxBol.post();
    // The totals are adjusted by one row instead of being summed again. With 2 boletos worth
    // 300,00, marking one of 150,00 gives 3 and 450,00; unmarking it returns to the former
    // figures.
    vQtde += marcado ? -1 : 1;
    if (marcado)
        vValor -= AxBol[QStringLiteral("VALOR")].asCurrency();
    else
        vValor += AxBol[QStringLiteral("VALOR")].asCurrency();
    mostraTotais();
}

void TFrmBol::BtnMTodosClick()
{
    db::DataSet& AxBol = DM->AxBol;
    const bool marca = BtnMTodos->text() == QLatin1String("&Todos");
    // Counted from zero, because some rows may have been marked one by one before; when unmarking,
    // zero is already the result.
    vQtde = 0;
    vValor = Currency();
    // The loop ends past the last row, so the user's row is restored on return.
    Posicao volta(AxBol);
    for (AxBol.first(); !AxBol.eof(); AxBol.next()) {
        AxBol.edit();
        AxBol[QStringLiteral("TIPO")] = marca ? QStringLiteral("S") : QString();
        AxBol.post();
        if (marca) {
            ++vQtde;
            vValor += AxBol[QStringLiteral("VALOR")].asCurrency();
        }
    }
    BtnMTodos->setText(marca ? QStringLiteral("&Desm") : QStringLiteral("&Todos"));
    mostraTotais();
}

bool TFrmBol::gravacaoPermitida()
{
    // A settings row must be chosen and must have an account, since the account is passed on when
    // the boletos are stored. The message tells the user which of the two is missing.
    if (codigoSetBol().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o Banco/Carteira antes de continuar"));
        return false;
    }
    if (DBSetBol->currentData().toList().value(2).toString().trimmed().isEmpty()) {
        ui::showMessage(u8("Entre em Utilitários / Setup de Boletos\re inclua a conta para este banco."));
        return false;
    }
    return true;
}

std::vector<BoletoDoPeriodo> TFrmBol::marcados()
{
    db::DataSet& AxBol = DM->AxBol;
    db::DataSet& Bol = DM->Bol;
    // The walk moves AxBol and the locate below moves Bol; both are put back on return, even after
    // an exception.
    Posicao volta(AxBol);
    Posicao voltaBol(Bol);
    std::vector<BoletoDoPeriodo> boletos;
    for (AxBol.first(); !AxBol.eof(); AxBol.next()) {
        if (texto(AxBol, "TIPO") != QLatin1String("S"))
            continue;
        BoletoDoPeriodo b;
        // An entry of AxBol can stand for several instalments, whose NREG values are gathered here
        // from Bol.
        for (const int nreg : LinhasDaEntrada(AxBol, Bol))
            b.parcelas.push_back(nreg);
        // NREGEXT holds the NREG of a single title; 0 means the entry stands for a typed group.
        b.agrupado = AxBol[QStringLiteral("NREGEXT")].asInteger() == 0;
        b.CLIFORN = texto(AxBol, "CLIFORN");
        b.NDOCTO = texto(AxBol, "NDOCTO");
        b.NROBANCO = texto(AxBol, "NROBANCO");
        b.DESCR = texto(AxBol, "DESCR");
        b.DTVENCTO = AxBol[QStringLiteral("DTVENCTO")].asDate();
        b.VALOR = AxBol[QStringLiteral("VALOR")].asCurrency();
        // The first instalment supplies the bank number as it was listed, and COMPL where the
        // entry has none. If no instalment is found, both fields keep their defaults.
        if (!b.parcelas.empty() && Bol.locate(QStringLiteral("NREG"), b.parcelas.front())) {
            b.nroBancoListado = texto(Bol, "NROBANCO");
            b.COMPL = texto(AxBol, "COMPL").isEmpty() ? texto(Bol, "COMPL") : texto(AxBol, "COMPL");
        }
        boletos.push_back(std::move(b));
    }
    return boletos;
}

// Called once the work is done: the marks no longer count and the form closes with mrOk.
void TFrmBol::encerra()
{
    vQtde = 0;
    vValor = Currency();
    Qtde->setText(QStringLiteral("0"));
    Valor->setText(QStringLiteral("0,00"));
    setModalResult(ui::mrOk);
}

void TFrmBol::BtnImpClick()
{
    emite(false);
}

void TFrmBol::BtnEmailClick()
{
    emite(true);
}

// Runs in a fixed order: the checks, the numbering and storing in one transaction, and then the
// PDF, print or mail. Output comes last because it needs the final numbers and can be repeated
// from the stored ones.
void TFrmBol::emite(bool porEmail)
{
    // With nothing marked, or no driver for the bank, the method returns without a message.
    if (vQtde == 0 || !TFrmUtilBoletos::TemDriverBoleto(vCodBanco))
        return;
    db::Connection& c = DM->connection();
    const QString codigo = codigoSetBol();
    ConfigBoleto config;
    if (!ConfigBoleto::le(c, codigo, core::principal().vFilial, &config)) {
        ui::showMessage(u8("A configuração de boleto %1 não foi encontrada.").arg(codigo));
        return;
    }
    // TIPOIMP "B" leaves the printing to the bank, so these boletos can go out just through the
    // remittance.
    if (config.TIPOIMP.trimmed() == QLatin1String("B")) {
        ui::showMessage(porEmail ? u8("Os boletos serão impressos/enviados pelo banco. Utilize o botão Remessa.")
                                 : u8("Os boletos serão impressos pelo banco. Utilize o botão Remessa."));
        return;
    }
    if (!gravacaoPermitida())
        return;
    const QString dirdados = core::principal().Dirdados;
    if (!Bib::CriaDiretorio(dirdados + QStringLiteral("boletos")))
        return;
    TFrmUtilBoletos& f = *boletos_;
    // A false answer ends the method before a number is drawn or a row changed.
    if (!f.CriaBoletos(QStringLiteral("Padrão"), config))
        return;
    // An empty text needs its own case, since splitting an empty string gives one blank line
    // rather than none.
    const QStringList memo = Memo1->toPlainText().isEmpty() ? QStringList() : Memo1->toPlainText().split(QLatin1Char('\n'));
    db::DataSet& AxBol = DM->AxBol;
    db::DataSet& Bol = DM->Bol;

    // What each marked row prints with, kept to add the titles again per customer.
    struct Linha {
        // The record number in AxBol finds the row again later, so the rows of AxBol must keep
        // their order until the method ends. The `antes` fields hold the values to put back if
        // storing fails.
        int registro;
        QString nf, nped, compl_, base, nossoNumero;
        QDate dtlcto;
        QString antesNdocto, antesNrobanco, antesCompl;
    };
    std::vector<Linha> linhas;
    QStringList clientes;
    // Collects each marked customer once, so the payers are read together instead of one query per
    // boleto.
    for (AxBol.first(); !AxBol.eof(); AxBol.next())
        if (texto(AxBol, "TIPO") == QLatin1String("S") && !clientes.contains(texto(AxBol, "CLIFORN")))
            clientes << texto(AxBol, "CLIFORN");
    const std::map<QString, PagadorBoleto> pagadores = PagadorBoleto::leVarios(c, QStringLiteral("C"), clientes);
    // Bol on the row's first instalment, as the instruction lines read it: the rows
    // by NREG and the first of each group, read once rather than searched per boleto.
    QHash<int, int> porNreg, porGrupo;
    if (Bol.active())
        for (Bol.first(); !Bol.eof(); Bol.next()) {
            // Record numbers are kept rather than data, so finding a row is one lookup and one
            // move. They hold as long as Bol is not sorted or filtered again.
            porNreg.insert(Bol[QStringLiteral("NREG")].asInteger(), Bol.recNo());
            const db::Field& grupo = Bol[QStringLiteral("GRUPO")];
            // Just the first row of a group is kept; later ones would otherwise replace it.
            if (!grupo.isNull() && !porGrupo.contains(grupo.asInteger()))
                porGrupo.insert(grupo.asInteger(), Bol.recNo());
        }
    // An entry with NREGEXT 57 looks up title 57; one with NREGEXT 0 and GRUPO 4 takes the first
    // row of group 4. QHash gives 0 for a missing key, which no record has, so 0 means not found.
    const auto posicionaBol = [&] {
        const int nreg = AxBol[QStringLiteral("NREGEXT")].asInteger();
        const QHash<int, int>& indice = nreg != 0 ? porNreg : porGrupo;
        const int registro = indice.value(nreg != 0 ? nreg : AxBol[QStringLiteral("GRUPO")].asInteger());
        if (registro == 0)
            return false;
        Bol.setRecNo(registro);
        return true;
    };
    const auto pagador = [&]() -> const PagadorBoleto& {
        const auto achado = pagadores.find(texto(AxBol, "CLIFORN"));
        // Thrown inside the transaction, this stops the numbering of the whole batch and not just
        // of this customer's boleto.
        if (achado == pagadores.end())
            throw std::runtime_error(u8("Cliente %1 do título %2 não encontrado.")
                                         .arg(texto(AxBol, "CLIFORN"), texto(AxBol, "NDOCTO"))
                                         .toStdString());
        return achado->second;
    };
    // Moves both data sets to the row before the call, as the instruction lines read Bol's current
    // record. It is used while numbering and again for each customer's PDF, so it takes everything
    // else from the kept row.
    const auto incluiTitulo = [&](const Linha& l) {
        AxBol.setRecNo(l.registro);
        posicionaBol();
        f.IncluiTitulo(pagador(), QStringLiteral("Geral"), QStringLiteral("Imprimir"), l.nf, l.nped, l.compl_, l.base,
                       l.nossoNumero, l.dtlcto, AxBol[QStringLiteral("DTVENCTO")].asDate(),
                       AxBol[QStringLiteral("DTVENCTO")].asDate(), AxBol[QStringLiteral("VALOR")].asCurrency(),
                       AxBol[QStringLiteral("GRUPO")].asInteger(), AxBol[QStringLiteral("NREGEXT")].asInteger(), memo);
    };

    // The numbers, the groups and the records of every marked row, one step before
    // any PDF: a failure prints and sends nothing.
    QString erro;
    {
        core::Ampulheta ampulheta;
        try {
            db::Transaction t(c);
            // The numbers of the rows without one, drawn together.
            int sorteios = 0;
            // A first pass merely counts: with 5 marked rows, 2 of which already have a bank
            // number and draw none, the reservation is for 3.
            for (AxBol.first(); !AxBol.eof(); AxBol.next())
                if (texto(AxBol, "TIPO") == QLatin1String("S") && f.SorteiaNumero(texto(AxBol, "NROBANCO")))
                    ++sorteios;
            // Needs a name, since an unnamed object would be destroyed at the end of the
            // statement, before the loop below uses the numbers.
            const TFrmUtilBoletos::ReservaNumeros reserva(f, sorteios);
            for (AxBol.first(); !AxBol.eof(); AxBol.next()) {
                if (texto(AxBol, "TIPO") != QLatin1String("S"))
                    continue;
                Linha l;
                l.registro = AxBol.recNo();
                l.antesNdocto = texto(AxBol, "NDOCTO");
                l.antesNrobanco = texto(AxBol, "NROBANCO");
                l.antesCompl = texto(AxBol, "COMPL");
                // Stored before it is complete, so that a failure further down still finds the old
                // values of this row. The reference taken next stays good because nothing else is
                // added to the vector in this round.
                linhas.push_back(l);
                Linha& atual = linhas.back();
                if (!posicionaBol())
                    throw std::runtime_error(u8("O título %1 não está na lista de boletos.").arg(l.antesNdocto).toStdString());
                atual.nf = numero(Bol, "NF");
                atual.nped = numero(Bol, "NPED");
                atual.compl_ = texto(Bol, "COMPL");
                atual.dtlcto = Bol[QStringLiteral("DTLCTO")].asDate();
                // The base is the invoice number, or the order number if there is none, followed
                // by COMPL in two places: invoice 1234 with COMPL 1 gives 123401.
                atual.base = (atual.nf.isEmpty() ? atual.nped : atual.nf)
                             + Bib::AlinhaDireita(atual.compl_, 2, QLatin1Char('0'));
                // A boleto already issued keeps its number; only one without draws.
                atual.nossoNumero = f.NossoNumeroDaParcela(atual.antesNrobanco, atual.base, &atual.compl_);
                // COMPL was passed by address above and may have changed, so the row is updated
                // after that call. It must also come before marcados(), which reads the numbers
                // from AxBol.
                f.AtualizaAxBol(AxBol, atual.nossoNumero, atual.base, atual.compl_);
                incluiTitulo(atual);
            }
            // Gathered after the loop, when every marked row has its number. The commit follows
            // the storing directly, so an exception anywhere above leaves the transaction
            // uncommitted.
            std::vector<BoletoDoPeriodo> boletos = marcados();
            GravaBoletosDoPeriodo(c, codigo, config.CONTA, boletos);
            t.commit();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
    }
    if (!erro.isEmpty()) {
        // The list shows again what is stored.
        for (const Linha& l : linhas) {
            // Covers the row that failed as well as those before it, as each was kept before it
            // was changed.
            AxBol.setRecNo(l.registro);
            AxBol.edit();
            AxBol[QStringLiteral("NDOCTO")] = l.antesNdocto;
            AxBol[QStringLiteral("NROBANCO")] = l.antesNrobanco;
            AxBol[QStringLiteral("COMPL")] = l.antesCompl;
            AxBol.post();
        }
        AxBol.first();
        // The titles added before the failure would otherwise be printed along with those of the
        // next attempt.
        f.NvBoleto1->ListadeBoletos().Clear();
        ui::showMessage(erro);
        return;
    }

    // The numbers are stored: a PDF or print that fails now is made again with them.
    try {
        if (!porEmail) {
            // The end of the period names the file: 31/05/2025 gives Boletos310525.PDF. Another
            // run with the same end date uses the same name.
            QDate fim;
            Bib::TentaConverteData(EdtFim->text(), &fim);
            f.FinalizaBoletos(QStringLiteral("Imprimir"), dirdados + QStringLiteral("boletos/Boletos")
                                                              + fim.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".PDF"));
        } else {
            // One PDF per customer, with all of the customer's boletos even when the
            // typed group numbers put other customers between them.
            std::vector<std::vector<const Linha*>> porCliente;
            // Gives each customer's place in porCliente, in order of first appearance. Rows of
            // customers A, B and A make two entries, the first with rows 1 and 3. The pointers
            // stay valid because `linhas` no longer grows.
            QHash<QString, size_t> indice;
            for (const Linha& l : linhas) {
                AxBol.setRecNo(l.registro);
                const QString cliente = texto(AxBol, "CLIFORN");
                if (!indice.contains(cliente)) {
                    indice.insert(cliente, porCliente.size());
                    porCliente.emplace_back();
                }
                porCliente[indice.value(cliente)].push_back(&l);
            }
            parties::AbreListaDeTrabalho(DM->MalaDir, QStringLiteral("MALADIR"));
            int emails = 0;
            for (const std::vector<const Linha*>& doCliente : porCliente) {
                AxBol.setRecNo(doCliente.front()->registro);
                const PagadorBoleto cliente = pagador();
                // The list still holds the titles of the whole batch, or those of the customer
                // before. It is emptied and the count reset, so that the PDF has this customer's
                // boletos alone.
                f.NvBoleto1->ListadeBoletos().Clear();
                f.TParcelas = 0;
                for (const Linha* l : doCliente)
                    incluiTitulo(*l);
                const int quantos = int(doCliente.size());
                const QString arquivo = NomeArquivoBoletos(dirdados, cliente.CODIGO, cliente.NOME);
                f.FinalizaBoletos(QStringLiteral("PDF"), arquivo);
                db::DataSet& m = DM->MalaDir;
                m.append();
                m[QStringLiteral("CODIGO")] = cliente.CODIGO.trimmed();
                m[QStringLiteral("NOME")] = cliente.NOME.trimmed();
                // This work list uses fields for other contents than their names suggest: ASSIN
                // takes the e-mail address, with EMAILBOL ahead of EMAIL, ENDERECO the PDF's file
                // name and NPED the number of boletos.
                m[QStringLiteral("ASSIN")] = cliente.EMAILBOL.trimmed().isEmpty() ? cliente.EMAIL.trimmed()
                                                                                  : cliente.EMAILBOL.trimmed();
                m[QStringLiteral("ENDERECO")] = QFileInfo(arquivo).fileName();
                m[QStringLiteral("NPED")] = quantos;
                m[QStringLiteral("NF")] = QStringLiteral("S");
                m.post();
                ++emails;
            }
            DM->MalaDir.first();
            TFrmEmailBol lista(this);
            // The two figures count different things: 12 boletos for 5 customers show as 12
            // boletos and 5 e-mails.
            lista.Total->setText(QStringLiteral("Total Boletos: ") + QString::number(vQtde) + QStringLiteral("  Emails: ")
                                 + QString::number(emails));
            lista.QtEnv->setText(QStringLiteral("Enviar: ") + QString::number(emails));
            lista.Qtde = lista.QtEmails = emails;
            lista.showModal();
            DM->MalaDir.close();
        }
    } catch (const std::exception& e) {
        ui::showMessage(QString::fromUtf8(e.what()));
    }
    // Reached after a failed print or mail too, because the numbers are already stored by then.
    encerra();
}

void TFrmBol::relatorio(const QString& tit, const QString& tit2)
{
    db::DataSet& AxBol = DM->AxBol;
    // The report reads AxBol itself, so the filter limits it to the marked rows. The inner block
    // destroys the report before the filter is lifted.
    AxBol.setFilter(QStringLiteral("TIPO = 'S'"));
    AxBol.setFiltered(true);
    {
        TFrmRelBol r(AxBol, this);
        r.QR.title = windowTitle();
        r.tit = tit;
        r.Tit2 = tit2;
        r.QRPreview();
    }
    AxBol.setFiltered(false);
}

void TFrmBol::BtnRelClick()
{
    // Stores nothing and needs no bank; the name of the settings row joins the heading when one is
    // chosen.
    if (vQtde == 0)
        return;
    QString tit = QStringLiteral("Boletos: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    if (!codigoSetBol().isEmpty())
        tit += QStringLiteral(" - ") + LblSetBol->text();
    relatorio(tit, QString());
}

void TFrmBol::BtnExpClick()
{
    // gravacaoPermitida comes last because it shows messages; with nothing marked or no driver the
    // click does nothing.
    if (vQtde == 0 || !TFrmUtilBoletos::TemDriverBoleto(vCodBanco) || !gravacaoPermitida())
        return;
    db::Connection& c = DM->connection();
    const QString codigo = codigoSetBol();
    ConfigBoleto config;
    if (!ConfigBoleto::le(c, codigo, core::principal().vFilial, &config)) {
        ui::showMessage(u8("A configuração de boleto %1 não foi encontrada.").arg(codigo));
        return;
    }
    db::DataSet& AxBol = DM->AxBol;
    TFrmUtilBoletos& f = *boletos_;
    f.setWindowTitle(windowTitle() + QStringLiteral(" - Remessa"));
    f.Memo1 = Memo1->toPlainText().isEmpty() ? QStringList() : Memo1->toPlainText().split(QLatin1Char('\n'));
    // The dialog works from the helper's own fields, so settings, codes and instructions are all
    // handed over before it is shown.
    f.SetBol = config;
    f.vCodBanco = vCodBanco;
    f.vCodBol = codigo;
    f.PreencheTela(config.NOME, vQtde, vValor.toDouble());
    // The boletos are recorded in the dialog's one step, with the file, its number
    // and the marks: no file is written for boletos whose numbers or groups are not stored.
    f.GravaBoletosDaRemessa = [this, &c, codigo, &config](const std::vector<EntradaRemessa>& entradas,
                                                          std::vector<int>& marcas) {
        // Gathered when the dialog calls back, not when it opens, so the rows are read as they
        // stand at the moment of storing.
        std::vector<BoletoDoPeriodo> boletos = marcados();
        // Bank 104 sends its work-list numbers, which the boletos keep.
        if (vCodBanco == QLatin1String("104") && entradas.size() == boletos.size())
            for (size_t i = 0; i < boletos.size(); ++i)
                boletos[i].NROBANCO = entradas[i].NROBANCO;
        GravaBoletosDoPeriodo(c, codigo, config.CONTA, boletos);
        // marcados() does not fill nregBoleto, so this has to follow the storing. Just the grouped
        // boletos report their record back to the dialog through `marcas`.
        for (const BoletoDoPeriodo& b : boletos)
            if (b.agrupado)
                marcas.push_back(int(b.nregBoleto));
    };
    // Limits the dialog to the marked rows. The filter has to be lifted before the early return
    // below, or step 2 would go on showing just those.
    AxBol.setFilter(QStringLiteral("TIPO = 'S'"));
    AxBol.setFiltered(true);
    AxBol.first();
    const int resultado = f.showModal();
    // The callback refers to local variables of this method, while the helper lives on after it
    // returns.
    f.GravaBoletosDaRemessa = nullptr;
    AxBol.setFiltered(false);
    // Without OK the form stays open with its marks and totals, ready for another attempt.
    if (resultado != ui::mrOk)
        return;
    // Read again because the heading below shows ULTARQ, which may have changed since the settings
    // were first loaded.
    ConfigBoleto::le(c, codigo, core::principal().vFilial, &config);
    relatorio(QStringLiteral("Arquivo de Remessa - ") + config.NOME,
              f.NomeArq->text().trimmed() + QStringLiteral(" - Arquivo: ") + QString::number(config.ULTARQ));
    encerra();
}

// Stores the marked rows with the numbers they have in AxBol: none is drawn, nothing is printed
// and no file is made. The bank therefore needs no driver here, unlike in the other ways out.
void TFrmBol::BtnGravarClick()
{
    if (!ui::confirm(u8("Utilize esta rotina somente para gravar numeração de boletos\rque não foram impressos pelo sistema. "
                        "Continuar?"),
                     QStringLiteral("Atenção!")))
        return;
    if (vQtde == 0 || !gravacaoPermitida())
        return;
    const QString codigo = codigoSetBol();
    ConfigBoleto config;
    if (!ConfigBoleto::le(DM->connection(), codigo, core::principal().vFilial, &config)) {
        ui::showMessage(u8("A configuração de boleto %1 não foi encontrada.").arg(codigo));
        return;
    }
    std::vector<BoletoDoPeriodo> boletos = marcados();
    // A failure is shown and leaves the form open with the marks in place; the form closes after a
    // successful storing alone.
    try {
        GravaBoletosDoPeriodo(DM->connection(), codigo, config.CONTA, boletos);
    } catch (const std::exception& e) {
        ui::showMessage(QString::fromUtf8(e.what()));
        return;
    }
    encerra();
}

} // namespace nvx::receivables
