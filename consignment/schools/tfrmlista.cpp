/*
 * Maintains the school lists: DM->Lista holds the headers for the list page, and DM->AuxLista
 * holds the items of the one list on the record page. Filtrar runs the header query, while Incluir
 * or MostraLista(int) prepares the item set and resets the running totals. The item buttons change
 * only that memory set and the totals, and Confirmar hands everything to GravaLista in one call. A
 * removed item stays in the set marked "E", hidden by the filter, so that saving can still pass it
 * on. The last function registers this form and its sibling screens with the application.
 */
#include "consignment/schools/tfrmlista.h"
#include "consignment/schools/tfrmapostilas.h"
#include "consignment/schools/entradalista.h"
#include "consignment/schools/escolas.h"
#include "consignment/schools/gravacaolista.h"
#include "consignment/schools/tfrmaltlista.h"
#include "consignment/schools/tfrmdesclista.h"
#include "consignment/schools/tfrmrlistaesc.h"
#include "consignment/schools/tfrminc_escola.h"
#include "consignment/schools/telapendencias.h"
#include "consignment/schools/tfrmserie.h"
#include "consignment/schools/tfrmvendasesc.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/principal.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"
#include "stock/estoque/linhaestoque.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace nvx::consignment {

using nvx::core::DM;

namespace {

// The parent widget owns the field, so callers keep the pointer without deleting it.
QLineEdit* campo(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    return e;
}

} // namespace

// Binds the base form to DM->Lista and adds the search criteria above its grid. The base search
// field serves as the grade filter, and the base BtnVisualizar becomes the price update button.
// The record page is built last, by montaFicha.
TFrmLista::TFrmLista(QWidget* parent) : TFrmManPageControl(&DM->Lista, parent)
{
    setObjectName(QStringLiteral("FrmLista"));
    setWindowTitle(QStringLiteral("Listas"));
    setToolTip(QStringLiteral("Lista Escolar"));
    LbPesquisa->setText(QStringLiteral("Ano/Série:"));

    auto* criterios = new QFrame(TbsLista);
    criterios->setObjectName(QStringLiteral("PnlCriterios"));
    auto* lay = new QHBoxLayout(criterios);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->addWidget(new QLabel(QStringLiteral("Instituição:"), criterios));
    DBCF = campo(criterios, "DBCF", 80);
    lay->addWidget(DBCF);
    BtnF = nvx::core::CriaBotao(criterios, "BtnF", "&F", 0, "Escolher a escola/instituição");
    lay->addWidget(BtnF);
    LblNomeEscola = nvx::core::CriaRotulo(criterios, "LblNomeEscola");
    lay->addWidget(LblNomeEscola, 1);
    lay->addWidget(new QLabel(QStringLiteral("#Lista:"), criterios));
    DBNLista = campo(criterios, "DBNLista", 70);
    lay->addWidget(DBNLista);
    BtnFiltrar = nvx::core::CriaBotao(criterios, "BtnFiltrar", "&Filtrar");
    lay->addWidget(BtnFiltrar);
    BtnImpEscola = nvx::core::CriaBotao(criterios, "BtnImpEscola", "Im&primir", 7, "Imprime todas as listas de uma escola");
    lay->addWidget(BtnImpEscola);
    if (auto* l = qobject_cast<QBoxLayout*>(TbsLista->layout()))
        l->insertWidget(0, criterios);

    Modelo()->setColumns({QStringLiteral("NPED"), QStringLiteral("NOME"), QStringLiteral("SERIE"), QStringLiteral("VLPED")},
                         {QStringLiteral("#Lista"), QStringLiteral("Nome da Instituição"), QStringLiteral("Ano/Série"),
                          QStringLiteral("Valor")});

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(DBCF, &QLineEdit::textChanged, this, [this] { mostraEscola(); });
    connect(DBNLista, &QLineEdit::textChanged, this, [this] { mostraEscola(); });
    connect(BtnF, &QPushButton::clicked, this, [this] { escolheEscola(DBCF, this); });
    connect(BtnImpEscola, &QPushButton::clicked, this, [this] { nvx::core::Protegido([this] { BtnImpEscolaClick(); }); });
    BtnVisualizar->setText(QStringLiteral("Atualizar &$"));
    BtnVisualizar->setToolTip(QStringLiteral("Atualização de Preços"));
    montaFicha();
}

// The openers in registraTelas set DBCF before the form is shown, so this first Filtrar already
// applies that school. With no criteria set, it loads every list.
void TFrmLista::formShow()
{
    TFrmManPageControl::formShow();
    Filtrar();
    DBCF->setFocus();
}

// The enabled state of BtnConfirmar doubles as the "something changed" flag. Item changes and
// edits of the notes enable it, and Incluir and MostraLista(int) disable it once loading is done.
bool TFrmLista::HaDadosDigitados() const
{
    return NaFicha() && BtnConfirmar->isEnabled();
}

// DM->AuxLista belongs to DM and outlives this form, so its filter and rows are released here.
void TFrmLista::formClose()
{
    fechaItens();
    TFrmManPageControl::formClose();
}

void TFrmLista::mostraEscola()
{
    const QString codigo = DBCF->text().trimmed();
    LblNomeEscola->setText(nomeEscola(codigo));
}

// Builds the header query from the criteria that are filled in. A list number overrides the school
// and the grade: with number 120 and a school both typed, only nped = 120 is searched. The inner
// join leaves out lists whose institution has no customer record of type 'C'.
void TFrmLista::Filtrar()
{
    nvx::core::Ampulheta ampulheta;
    db::Query& q = DM->Lista;
    q.close();
    QString sql = QStringLiteral(
        "select ctr.*, cf.nome from ctrlista ctr inner join cliforn cf on (ctr.cliforn=cf.codigo and cf.tipo='C')");
    const QString numero = DBNLista->text().trimmed();
    const QString escola = DBCF->text().trimmed();
    const QString serie = EdtPesquisa->text().trimmed();
    QVariantMap params;
    bool ok = false;
    const int nped = numero.toInt(&ok);
    if (!numero.isEmpty()) {
        sql += QStringLiteral(" where ctr.nped = :nped");
        // toInt gives 0 for text that is not a number, so "12a" would otherwise search for list 0;
        // -1 is sent in its place.
        params.insert(QStringLiteral("nped"), ok ? nped : -1);
    } else {
        QStringList onde;
        if (!escola.isEmpty()) {
            onde << QStringLiteral("ctr.cliforn = :cliforn");
            params.insert(QStringLiteral("cliforn"), escola);
        }
        if (!serie.isEmpty()) {
            // The C++ literal's double backslash reaches SQL as a single one, which makes it the
            // character that turns a following % or _ into plain text.
            onde << QStringLiteral("ctr.serie like :serie escape '\\'");
            params.insert(QStringLiteral("serie"), Bib::LikeContem(serie));
        }
        if (!onde.isEmpty())
            sql += QStringLiteral(" where ") + onde.join(QStringLiteral(" and "));
    }
    sql += QStringLiteral(" order by cf.nome, ctr.serie");
    q.setSql(sql);
    // The values wait in a map because the SQL text, and with it the set of parameter names, is
    // only complete at this point.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

// Builds the record page once, from the constructor, and places it above what the base page
// already has. Loading a list later only changes the contents of these widgets.
void TFrmLista::montaFicha()
{
    auto* corpo = new QWidget(TbsFicha);
    corpo->setObjectName(QStringLiteral("PnlFicha"));
    auto* g = new QGridLayout(corpo);
    g->addWidget(new QLabel(QStringLiteral("Instituição:"), corpo), 0, 0);
    DBCliforn = campo(corpo, "DBCliforn", 80);
    g->addWidget(DBCliforn, 0, 1);
    BtnI = nvx::core::CriaBotao(corpo, "BtnI", "&I", 0, "Escolher a escola/instituição");
    g->addWidget(BtnI, 0, 2);
    LblNomeInst = nvx::core::CriaRotulo(corpo, "LblNomeInst");
    g->addWidget(LblNomeInst, 0, 3, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Ano/Série:"), corpo), 1, 0);
    DBSerie = campo(corpo, "DBSerie", 240);
    DBSerie->setMaxLength(50);
    g->addWidget(DBSerie, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("#Lista:"), corpo), 2, 0);
    LblNLista = nvx::core::CriaRotulo(corpo, "LblNLista");
    g->addWidget(LblNLista, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Data:"), corpo), 2, 2);
    LblData = nvx::core::CriaRotulo(corpo, "LblData");
    g->addWidget(LblData, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Usuário:"), corpo), 2, 4);
    LblUsuario = nvx::core::CriaRotulo(corpo, "LblUsuario");
    g->addWidget(LblUsuario, 2, 5);
    DBAtualPr = new QCheckBox(QStringLiteral("Atualização manual dos Preços"), corpo);
    DBAtualPr->setObjectName(QStringLiteral("DBAtualPr"));
    DBAtualPr->setToolTip(QStringLiteral("Preços da lista não serão atualizados automaticamente."));
    g->addWidget(DBAtualPr, 3, 0, 1, 4);

    // The entry line calls back into this form for the product search and for adding the item. The
    // pointers assigned below refer to the widgets inside linha_, so the form and the entry
    // helpers work on the same fields.
    linha_ = CriaLinhaEntrada(corpo, [this] { BtnPesqtitClick(); }, [this] { BtnIncClick(); });
    EdtCod = linha_.campos.cod;
    EdtAutor = linha_.campos.autor;
    EdtTit = linha_.campos.tit;
    RBInicio = linha_.inicio;
    RBChave = linha_.campos.chave;
    BtnPesqtit = linha_.pesquisa;
    EdtQtde = linha_.campos.qtde;
    EdtDesc = linha_.campos.desc;
    EdtPrUnit = linha_.campos.prUnit;
    BtnInc = linha_.incluir;
    g->addLayout(linha_.layout, 4, 0, 1, 6);

    GrdItens = nvx::core::CriaGradeLista(
        corpo, &DM->AuxLista,
        {QStringLiteral("NBOOK"), QStringLiteral("SHORTN"), QStringLiteral("TITULO"), QStringLiteral("QTDE"),
         QStringLiteral("PRLISTA"), QStringLiteral("DESCTO"), QStringLiteral("VALOR")},
        {QStringLiteral("Código"), QStringLiteral("Ed"), QStringLiteral("Título"), QStringLiteral("Qtde"),
         QStringLiteral("Pr Lista"), QStringLiteral("Desc%"), QStringLiteral("Valor")});
    GrdItens->setObjectName(QStringLiteral("GrdItens"));
    g->addWidget(GrdItens, 5, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("Obs:"), corpo), 6, 0);
    DBObs = new QPlainTextEdit(corpo);
    DBObs->setObjectName(QStringLiteral("DBObs"));
    DBObs->setMaximumHeight(60);
    g->addWidget(DBObs, 6, 1, 1, 5);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Qtde:"), corpo));
    LblQtde = nvx::core::CriaRotulo(corpo, "LblQtde");
    rodape->addWidget(LblQtde);
    rodape->addWidget(new QLabel(QStringLiteral("Total:"), corpo));
    LblTotal = nvx::core::CriaRotulo(corpo, "LblTotal");
    rodape->addWidget(LblTotal);
    rodape->addStretch();
    BtnAlt = nvx::core::CriaBotao(corpo, "BtnAlt", "&Alterar");
    BtnExc = nvx::core::CriaBotao(corpo, "BtnExc", "E&xcluir");
    BtnDesc = nvx::core::CriaBotao(corpo, "BtnDesc", "&Desconto");
    BtnImprimir = nvx::core::CriaBotao(corpo, "BtnImprimir", "Imprimi&r");
    for (QPushButton* b : {BtnAlt, BtnExc, BtnDesc, BtnImprimir})
        rodape->addWidget(b);
    g->addLayout(rodape, 7, 0, 1, 6);
    if (auto* l = qobject_cast<QBoxLayout*>(TbsFicha->layout()))
        l->insertWidget(0, corpo, 1);
    BtnConfirmar->setText(QStringLiteral("&Gravar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // In a Qt dialog Enter presses a default or auto-default button. With both switched off, Enter
    // in an entry field does not save the list through this button.
    BtnConfirmar->setDefault(false);
    BtnConfirmar->setAutoDefault(false);

    connect(BtnI, &QPushButton::clicked, this, [this] { escolheEscola(DBCliforn, this); });
    connect(DBCliforn, &QLineEdit::textChanged, this, [this] { LblNomeInst->setText(nomeEscola(DBCliforn->text())); });
    // Wraps a handler, copied into the slot, so that it runs inside Protegido; the item and print
    // buttons below all go through it.
    auto protegido = [](auto f) { return [f] { nvx::core::Protegido(f); }; };
    connect(BtnAlt, &QPushButton::clicked, this, protegido([this] { BtnAltClick(); }));
    connect(BtnExc, &QPushButton::clicked, this, protegido([this] { BtnExcClick(); }));
    connect(BtnDesc, &QPushButton::clicked, this, protegido([this] { BtnDescClick(); }));
    connect(GrdItens, &QTableView::doubleClicked, this, protegido([this] { BtnAltClick(); }));
    connect(BtnImprimir, &QPushButton::clicked, this, protegido([this] { BtnImprimirClick(); }));
    // textChanged also fires when code fills the notes, so Incluir and MostraLista(int) must
    // disable BtnConfirmar after they set DBObs. Done earlier, a list just opened would count as
    // changed.
    connect(DBObs, &QPlainTextEdit::textChanged, this, [this] { BtnConfirmar->setEnabled(true); });
}

// The product found by the search goes with the text in the fields. Both are cleared together, so
// that the next item cannot be added with the previous product.
void TFrmLista::limpaEntrada()
{
    LimpaEntrada(linha_);
    produto_ = {};
}

void TFrmLista::mostraTotais()
{
    LblTotal->setText(Bib::FormataNumero("###,##0.00", Total));
    LblQtde->setText(Bib::FormataNumero("#,##0", QtdeItens));
}

// Leaves DM->AuxLista unfiltered and closed, the state from which Incluir and MostraLista(int)
// create it anew.
void TFrmLista::fechaItens()
{
    DM->AuxLista.setFiltered(false);
    DM->AuxLista.close();
}

// Starts an empty list on the record page. nped_ = 0 and a blank lido_ are what Confirmar later
// passes on for a list that has no number yet. The institution can be chosen only here, since
// MostraLista(int) locks it for an existing list.
void TFrmLista::Incluir()
{
    MostraFicha();
    BtnProcesso->setIcon(BtnIncluir->icon());
    LblProcesso->setText(QStringLiteral("Inclusão de Dados"));
    fechaItens();
    DM->AuxLista.createDataSet();
    DM->AuxLista.setFiltered(true);
    nped_ = 0;
    lido_ = {};
    LblUsuario->setText(nvx::core::principal().vUsuario);
    LblData->setText(Bib::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yy")));
    LblNLista->setText(QStringLiteral("GERAR"));
    DBSerie->clear();
    DBObs->clear();
    DBAtualPr->setChecked(false);
    DBCliforn->setEnabled(true);
    BtnI->setEnabled(true);
    // Takes over the school from the search criteria, which then decides where the focus goes: to
    // the institution when it is blank, otherwise to the grade.
    DBCliforn->setText(DBCF->text().trimmed());
    Total = TotalPrCapa = 0;
    QtdeItens = 0;
    mostraTotais();
    limpaEntrada();
    if (DBCliforn->text().isEmpty())
        DBCliforn->setFocus();
    else
        DBSerie->setFocus();
    // Must stay after the fields are filled, because clearing DBObs can enable the button.
    BtnConfirmar->setEnabled(false);
}

// Loads the current list before switching to the record page, and does nothing when the list page
// is closed or empty.
void TFrmLista::Alterar()
{
    if (!DM->Lista.active() || DM->Lista.isEmpty())
        return;
    MostraLista(DM->Lista[QStringLiteral("NPED")].asInteger());
    MostraFicha();
    GrdItens->setFocus();
}

// Loads one list into DM->AuxLista and the record page without switching pages, so
// BtnImpEscolaClick can use it too. It differs from the base form's MostraLista without arguments,
// which goes back to the list page. Its own queries read the items and the header, so the position
// in DM->Lista does not move.
void TFrmLista::MostraLista(int nped)
{
    fechaItens();
    db::MemDataSet& a = DM->AuxLista;
    a.createDataSet();
    a.setFiltered(true);
    Total = TotalPrCapa = 0;
    QtdeItens = 0;
    db::Query itens(&DM->connection());
    // The left join keeps items whose product is no longer in livros; their product columns come
    // back null. Ordering by nreg fixes the order in which the rows enter the memory set.
    itens.setSql(QStringLiteral(
        "select l.nped, l.nreg, l.nbook, l.qtde, l.prlista, l.prunit, l.di, l.shortn, l.filial, lv.author, lv.title, "
        "lv.edition, lv.ano, lv.isbn1, lv.tpprod, lv.prcusto, lv.moeda from lista l left join livros lv on (lv.nbook = l.nbook) "
        "where l.nped = :nped order by l.nreg"));
    itens.setParam(QStringLiteral("nped"), nped);
    itens.open();
    for (; !itens.eof(); itens.next()) {
        a.append();
        for (const char* c : {"NPED", "NREG", "NBOOK", "QTDE", "PRLISTA", "PRUNIT", "SHORTN", "FILIAL", "TPPROD", "PRCUSTO"})
            a[QString::fromLatin1(c)] = itens[QString::fromLatin1(c)].value();
        // Every item saved again takes the origin by the product's currency, so that a
        // flag written the other way round earlier is put right.
        a[QStringLiteral("DI")] = itens[QStringLiteral("MOEDA")].isNull() ? itens[QStringLiteral("DI")].asString()
                                                                          : nvx::stock::DIMoeda(itens[QStringLiteral("MOEDA")].asString());
        a[QStringLiteral("ISBN")] = itens[QStringLiteral("ISBN1")].asString();
        a[QStringLiteral("TITULO")] =
            Bib::MontaDescricao(itens[QStringLiteral("AUTHOR")].asString(), itens[QStringLiteral("TITLE")].asString(),
                                itens[QStringLiteral("EDITION")].asString(), itens[QStringLiteral("ANO")].asString());
        // Loaded rows carry "A", and BtnExcClick changes this to "E" on removal.
        a[QStringLiteral("ST")] = "A";
        a.post();
        // Quantities count by their absolute value here and in the handlers that add or remove an
        // item, so the totals stay consistent. A row of 3 at list price 50,00 and unit price 45,00
        // adds 135,00 to Total, 150,00 to TotalPrCapa and 3 to QtdeItens.
        const int q = std::abs(a[QStringLiteral("QTDE")].asInteger());
        Total += a[QStringLiteral("PRUNIT")].asFloat() * q;
        TotalPrCapa += a[QStringLiteral("PRLISTA")].asFloat() * q;
        QtdeItens += q;
    }
    a.first();
    db::Query cab(&DM->connection());
    cab.setSql(QStringLiteral("select * from ctrlista where nped = :nped"));
    cab.setParam(QStringLiteral("nped"), nped);
    cab.open();
    nped_ = nped;
    // Keeps the header as it was read. Confirmar sends these values next to the edited ones, so
    // GravaLista receives both states.
    lido_.serie = cab[QStringLiteral("SERIE")].asString();
    lido_.obs = cab[QStringLiteral("OBS")].asString();
    lido_.usuario = cab[QStringLiteral("USUARIO")].asString();
    lido_.vlped = cab[QStringLiteral("VLPED")].asFloat();
    lido_.atualpr = cab[QStringLiteral("ATUALPR")].asBoolean();
    BtnProcesso->setIcon(BtnAlterar->icon());
    LblProcesso->setText(QStringLiteral("Alteração de Dados"));
    mostraTotais();
    LblNLista->setText(QString::number(nped));
    DBCliforn->setText(cab[QStringLiteral("CLIFORN")].asString());
    DBSerie->setText(lido_.serie);
    LblUsuario->setText(lido_.usuario);
    LblData->setText(cab[QStringLiteral("DTPED")].asDate().toString(QStringLiteral("dd/MM/yy")));
    DBAtualPr->setChecked(lido_.atualpr);
    DBObs->setPlainText(lido_.obs);
    // The institution of an existing list is fixed; Incluir unlocks these two again.
    DBCliforn->setEnabled(false);
    BtnI->setEnabled(false);
    limpaEntrada();
    // Comes last because setPlainText on DBObs above enables the button through its textChanged
    // handler.
    BtnConfirmar->setEnabled(false);
}

// Returns a copy of the set of widget pointers, so the helpers that receive it still act on the
// fields on screen.
CamposEntrada TFrmLista::entrada() const
{
    return linha_.campos;
}

// produto_ is handed to this search and then to BtnIncClick, so it links the product found with
// the item added until limpaEntrada resets it.
void TFrmLista::BtnPesqtitClick()
{
    PesquisaProdutoEntrada(this, entrada(), produto_);
}

// Adds the entry line as an item. Without a result the fields, the totals and the save button stay
// as they are, so the user can correct the entry. Otherwise the totals grow by the new item alone,
// with no pass over the rows: a quantity of -2 at 30,00 adds 60,00 and 2 pieces.
void TFrmLista::BtnIncClick()
{
    const std::optional<ItemIncluido> item = IncluiItemEntrada(entrada(), produto_);
    if (!item)
        return;
    // 5.
    Total += item->prUnit * std::abs(item->qtde);
    TotalPrCapa += item->prLista * std::abs(item->qtde);
    QtdeItens += std::abs(item->qtde);
    mostraTotais();
    // 6.
    limpaEntrada();
    BtnConfirmar->setEnabled(true);
}

// Serves both the button and a double click on the grid. All three totals go to the helper,
// because a changed item can affect the quantity as well as both prices.
void TFrmLista::BtnAltClick()
{
    if (!AlteraItemLista(this, Total, TotalPrCapa, QtdeItens))
        return;
    mostraTotais();
    BtnConfirmar->setEnabled(true);
}

// Removes the current item after a confirmation. The row is marked, not deleted, so its NREG still
// reaches GravaLista when the list is saved.
void TFrmLista::BtnExcClick()
{
    db::MemDataSet& a = DM->AuxLista;
    if (!a.active() || a.isEmpty())
        return;
    if (nvx::ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Excluir este registro?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No) != nvx::ui::Yes)
        return;
    // Read and subtracted before the row is marked, while it is still the current one; once marked
    // "E" it leaves the filtered view. With a total of 500,00, removing 3 pieces at 45,00 leaves
    // 365,00.
    const int q = std::abs(a[QStringLiteral("QTDE")].asInteger());
    Total -= a[QStringLiteral("PRUNIT")].asFloat() * q;
    TotalPrCapa -= a[QStringLiteral("PRLISTA")].asFloat() * q;
    QtdeItens -= q;
    mostraTotais();
    a.edit();
    a[QStringLiteral("ST")] = "E";
    a.post();
    BtnConfirmar->setEnabled(true);
}

// A general discount changes prices but no quantities, so only the two money totals are handed
// over. A false answer leaves the list unchanged and the save button as it was.
void TFrmLista::BtnDescClick()
{
    if (!DescontoGeralLista(this, Total, TotalPrCapa))
        return;
    mostraTotais();
    BtnConfirmar->setEnabled(true);
}

// Previews the list now on the record page. The number, grade, quantity and notes come from its
// widgets, so the page must have been filled beforehand, by Incluir or MostraLista(int).
void TFrmLista::imprime(const QString& nomeEscola)
{
    nvx::core::Ampulheta ampulheta;
    db::MemDataSet& a = DM->AuxLista;
    // The report reads the rows in this order. The NINT order must come back once the preview
    // returns, because the grid and the item order sent by Confirmar depend on it.
    a.setIndexFieldNames(QStringLiteral("ORIG;TITULO"));
    TFrmRListaEsc r(this);
    r.titulo = QStringLiteral("LISTA: %1 - %2 - %3").arg(LblNLista->text(), nomeEscola, DBSerie->text());
    r.LblQtde = LblQtde->text();
    r.Memo = DBObs->toPlainText().split(QLatin1Char('\n'));
    r.QRPreview();
    a.setIndexFieldNames(QStringLiteral("NINT"));
}

// A list with no pieces has nothing to print, so the click is ignored.
void TFrmLista::BtnImprimirClick()
{
    if (QtdeItens == 0)
        return;
    imprime(LblNomeInst->text());
}

// Prints, one after another, the lists that the last Filtrar left in DM->Lista, which is why the
// warning asks the user to select and filter first. Each one is loaded into the record page's
// widgets, where imprime takes its texts, while the list page stays in front.
void TFrmLista::BtnImpEscolaClick()
{
    if (DBCF->text().trimmed().isEmpty()) {
        nvx::ui::warning(QStringLiteral("Selecione e filtre uma escola/instituição para continuar"));
        return;
    }
    if (nvx::ui::ui().message(QStringLiteral("Atenção!"),
                              QStringLiteral("Você irá imprimir todas as listas desta escola. Continuar?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No) != nvx::ui::Yes)
        return;
    db::Query& l = DM->Lista;
    for (l.first(); !l.eof(); l.next()) {
        MostraLista(l[QStringLiteral("NPED")].asInteger());
        // Lists without items are skipped, so no empty preview opens.
        if (QtdeItens != 0)
            imprime(l[QStringLiteral("NOME")].asString());
        fechaItens();
    }
    l.first();
}

// Collects the header and the items and saves them through GravaLista. On failure it returns with
// the item set still open and the record page in front, so the user can correct the data and save
// again. On success the items are closed, the list page is read again on the saved list, and the
// form returns to it.
void TFrmLista::Confirmar()
{
    CabecalhoLista cab;
    cab.nped = nped_;
    cab.cliforn = DBCliforn->text().trimmed();
    cab.serie = DBSerie->text();
    cab.obs = DBObs->toPlainText();
    cab.atualpr = DBAtualPr->isChecked();
    cab.total = Total;
    cab.lidoSerie = lido_.serie;
    cab.lidoObs = lido_.obs;
    cab.lidoUsuario = lido_.usuario;
    cab.lidoVlped = lido_.vlped;
    cab.lidoAtualpr = lido_.atualpr;
    QList<ItemLista> itens;
    db::MemDataSet& a = DM->AuxLista;
    if (a.active()) {
        // Every row, deleted ones included, in entry order.
        a.setFiltered(false);
        for (a.first(); !a.eof(); a.next())
            itens.append({a[QStringLiteral("NPED")].asInteger(), a[QStringLiteral("NREG")].asInteger(),
                          a[QStringLiteral("NBOOK")].asString(), a[QStringLiteral("QTDE")].asInteger(),
                          a[QStringLiteral("PRLISTA")].asFloat(), a[QStringLiteral("PRUNIT")].asFloat(),
                          a[QStringLiteral("DI")].asString(), a[QStringLiteral("SHORTN")].asString(),
                          a[QStringLiteral("FILIAL")].asString(), a[QStringLiteral("ST")].asString()});
        // Hides the removed rows again before saving is tried, so a failed save leaves the grid
        // looking as before.
        a.setFiltered(true);
    }
    int nped = 0;
    try {
        nvx::core::Ampulheta ampulheta;
        // The returned number is the one to look for afterwards, since a new list goes in with 0.
        // The date comes from the server's clock, not the workstation's.
        nped = GravaLista(DM->connection(), cab, itens, nvx::core::principal().vUsuario, nvx::core::principal().vFilial,
                          Bib::DataHoraServidor().date());
    } catch (const db::DbError& e) {
        // Nothing was kept: the record page stays as it was, "&Gravar" enabled.
        nvx::ui::error(e.message());
        // Returning here skips fechaItens, which would throw away the unsaved items.
        return;
    } catch (const std::runtime_error& e) {
        nvx::ui::warning(QString::fromUtf8(e.what()));
        // Errors of this kind carry a message for the user, and the focus goes to the institution
        // field.
        DBCliforn->setFocus();
        return;
    }
    fechaItens();
    refiltra(nped);
    TFrmManPageControl::MostraLista();
}

// Item changes live only in DM->AuxLista until Confirmar, so closing that set discards them
// without touching the database.
void TFrmLista::Cancelar()
{
    fechaItens();
    TFrmManPageControl::MostraLista();
}

// Reads the lists again and stops on the one with this number. A list just saved may not match the
// criteria in use, for instance a new one for another school than the one filtered; the first row
// is then the current one.
void TFrmLista::refiltra(int nped)
{
    Filtrar();
    db::Query& q = DM->Lista;
    for (q.first(); !q.eof(); q.next())
        if (q[QStringLiteral("NPED")].asInteger() == nped)
            return;
    q.first();
}

// Deletes the list under the cursor from the list page, after a confirmation. The query is run
// again so that the deleted row disappears.
void TFrmLista::Excluir()
{
    if (!DM->Lista.active() || DM->Lista.isEmpty())
        return;
    if (nvx::ui::ui().message(QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão desta lista?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No) != nvx::ui::Yes)
        return;
    ExcluiLista(DM->connection(), DM->Lista[QStringLiteral("NPED")].asInteger());
    Filtrar();
}

// The button updates prices across the lists instead of viewing a record. The lists are read again
// afterwards, because their values may have changed.
void TFrmLista::Visualizar()
{
    if (nvx::ui::ui().message(QStringLiteral("Atenção"),
                              QStringLiteral("Atualizar preços dos produtos de listas que permitem atualização automática?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No) != nvx::ui::Yes)
        return;
    {
        // The inner block ends the Ampulheta before Filtrar creates its own and before the closing
        // message waits for the user.
        nvx::core::Ampulheta ampulheta;
        AtualizaPrecosListas(DM->connection());
    }
    Filtrar();
    nvx::ui::showMessage(QStringLiteral("Todos os preços foram atualizados!"));
}

// Must run before any of these screens is requested by name. The form is registered twice under
// the same name: once to be opened on its own, and once as a picker that returns the chosen list.
void registraTelas()
{
    // "Listas" from the main menu: the registry, on the company's institution when set.
    nvx::core::registraTela(QStringLiteral("TFrmLista"), [](const nvx::core::PresetTela&) {
        TFrmLista f;
        f.DBCF->setText(nvx::core::principal().vInstituicao);
        f.showModal();
    });
    registraSerie();
    registraIncEscola();
    registraPendencias();
    registraVendasEsc();
    registraApostilas();
    // Opens the form as a picker. A preset is applied only when the caller supplied it, so a
    // missing one leaves the form's own default. All of them are set before showModal, so that the
    // school is in place for the first Filtrar.
    nvx::core::registraEscolha(QStringLiteral("TFrmLista"), [](const nvx::core::PresetTela& p, QWidget* parent) {
        TFrmLista f(parent);
        if (p.tem(QString(), QStringLiteral("DefinirBotoes")))
            f.DefinirBotoes(p.valor(QString(), QStringLiteral("DefinirBotoes")).toBool());
        if (p.tem(QStringLiteral("BtnIncluir"), QStringLiteral("Enabled")))
            f.BtnIncluir->setEnabled(p.valor(QStringLiteral("BtnIncluir"), QStringLiteral("Enabled")).toBool());
        if (p.tem(QStringLiteral("BtnImpEscola"), QStringLiteral("Visible")))
            f.BtnImpEscola->setVisible(p.valor(QStringLiteral("BtnImpEscola"), QStringLiteral("Visible")).toBool());
        if (p.tem(QStringLiteral("DBCF"), QStringLiteral("Text")))
            f.DBCF->setText(p.valor(QStringLiteral("DBCF"), QStringLiteral("Text")).toString());
        f.showModal();
        QVariantMap escolhida;
        // Answers with the NPED of the current row only if the user selected one; an empty map
        // tells the caller that nothing was chosen.
        if (f.Selecionado && DM->Lista.active() && !DM->Lista.isEmpty())
            escolhida = {{QStringLiteral("NPED"), DM->Lista[QStringLiteral("NPED")].asInteger()}};
        return escolhida;
    });
}

} // namespace nvx::consignment
