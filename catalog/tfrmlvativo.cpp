/*
 * Finds products by code or by a set of criteria and lets the user switch them between active and
 * inactive in bulk. BtnFiltrarClick fills Lista, a double click flips the flag in the local rows
 * only, and BtnVisClick gathers the rows and passes them to GravaAtivacao. The criteria fields
 * drive their description labels through textChanged, so a code set by a search button is
 * described just like a typed one. The publisher lookup goes through the shared DM->Fornec, which
 * must be read right after a successful AchaFornecedor.
 */
#include "catalog/tfrmlvativo.h"
#include "catalog/textoscatalogo.h"

#include "catalog/ativacaoprodutos.h"
#include "catalog/listacadastro.h"
#include "catalog/nomecodigo.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;

namespace {

const QString kTodosStatus = QStringLiteral("Todos os status");

// The "Ativo" column: glyph 9 for an active product, 10 for an inactive one.
class ColunaAtivo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the cell in two steps: the base delegate paints it without the text, then the glyph
    // goes on top.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.text.clear();
        QStyledItemDelegate::paint(p, o, QModelIndex());
        const bool ativo = db::Field::toBool(index.data(Qt::EditRole));
        // Half of the 16 pixel glyph is taken from the centre to find its corner: with a centre at
        // x = 50 the glyph starts at 42.
        const QRect r(option.rect.center() - QPoint(8, 8), QSize(16, 16));
        p->drawPixmap(r, core::glifo(ativo ? 9 : 10).pixmap(16, 16));
    }
};

} // namespace

TFrmLvAtivo::TFrmLvAtivo(QWidget* parent) : TFrmModFiltro(parent), Lista(&DM->connection())
{
    setObjectName(QStringLiteral("FrmLvAtivo"));
    setWindowTitle(QStringLiteral("Ativa/Desativa Produtos"));
    resize(760, 520);
    // Cached updates keep each flipped flag in memory, so a double click writes nothing to the
    // database and leaving without saving loses the changes.
    Lista.setCachedUpdates(true);
    BtnVis->setText(QStringLiteral("&Gravar"));
    BtnVis->setToolTip(QStringLiteral("Grava as alterações efetuadas"));
    BtnVis->setProperty("Tag", 9);
    BtnImp->hide();

    auto* criterios = new QWidget(this);
    auto* g = new QGridLayout(criterios);
    // Builds one labelled upper-case field on the given grid row. The object name is set from the
    // same text as the member's name.
    const auto edit = [&](const char* nome, const char* rotulo, int linha) {
        g->addWidget(core::CriaRotulo(criterios, "", rotulo), linha, 0);
        auto* e = new QLineEdit(criterios);
        e->setObjectName(QString::fromLatin1(nome));
        core::Maiusculas(e);
        g->addWidget(e, linha, 1);
        return e;
    };
    EdtCod = edit("EdtCod", "Código/ISBN:", 0);
    EdtAutor = edit("EdtAutor", "Autor:", 1);
    EdtTitulo = edit("EdtTitulo", "Título:", 2);
    EdtEdit = edit("EdtEdit", "Editora:", 3);
    BtnEditora = core::CriaBotao(criterios, "BtnEditora", "&F");
    g->addWidget(BtnEditora, 3, 2);
    LblEditora = core::CriaRotulo(criterios, "LblEditora");
    g->addWidget(LblEditora, 3, 3);
    EdtEspec = edit("EdtEspec", "Espec:", 4);
    BtnPesqEsp = core::CriaBotao(criterios, "BtnPesqEsp", "&E");
    g->addWidget(BtnPesqEsp, 4, 2);
    LblEspec = core::CriaRotulo(criterios, "LblEspec");
    g->addWidget(LblEspec, 4, 3);
    EdtPesqST = edit("EdtPesqST", "Status:", 5);
    BtnPesqSt = core::CriaBotao(criterios, "BtnPesqSt", "&S");
    g->addWidget(BtnPesqSt, 5, 2);
    LblStatus = core::CriaRotulo(criterios, "LblStatus");
    g->addWidget(LblStatus, 5, 3);
    g->addWidget(core::CriaRotulo(criterios, "", "Mostrar:"), 6, 0);
    CbMostrar = new QComboBox(criterios);
    CbMostrar->setObjectName(QStringLiteral("CbMostrar"));
    CbMostrar->addItems({QStringLiteral("Todos"), QStringLiteral("Ativos"), QStringLiteral("Inativos")});
    g->addWidget(CbMostrar, 6, 1);
    auto* botoes = new QHBoxLayout;
    BtnFiltrar = core::CriaBotao(criterios, "BtnFiltrar", "&Filtrar");
    BtnLimpar = core::CriaBotao(criterios, "BtnLimpar", "&Limpar");
    LblQtde = core::CriaRotulo(criterios, "LblQtde", "Qtde: 0");
    botoes->addWidget(BtnFiltrar);
    botoes->addWidget(BtnLimpar);
    botoes->addWidget(LblQtde);
    botoes->addStretch();
    g->addLayout(botoes, 7, 0, 1, 4);
    g->setColumnStretch(3, 1);

    GrdManutencao = new QTableView(this);
    GrdManutencao->setObjectName(QStringLiteral("GrdManutencao"));
    GrdManutencao->setToolTip(QStringLiteral("Clique 2 vezes para Ativar/Desativar o produto."));
    GrdManutencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdManutencao->setSelectionBehavior(QAbstractItemView::SelectRows);
    modelo_ = new db::DataSetModel(&Lista, GrdManutencao);
    modelo_->setColumns({QStringLiteral("NBOOK"), QStringLiteral("ISBN1"), QStringLiteral("AUTHOR"), QStringLiteral("TITLE"),
                         QStringLiteral("EDITION"), QStringLiteral("ANO"), QStringLiteral("STATCD"), QStringLiteral("MOEDA"),
                         QStringLiteral("SELLPR"), QStringLiteral("ATIVO")},
                        {QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Autor"), QStringLiteral("Título"),
                         QStringLiteral("Ed"), QStringLiteral("Ano"), QStringLiteral("St"), QStringLiteral("$"),
                         QStringLiteral("Preço"), QStringLiteral("Ativo")});
    GrdManutencao->setModel(modelo_);
    core::LarguraColunas(GrdManutencao);
    // Column 9 is ATIVO, the tenth in the list above; a column inserted before it requires this
    // number to change.
    GrdManutencao->setItemDelegateForColumn(9, new ColunaAtivo(GrdManutencao));

    // The criteria go above the grid and both above the base form's own widgets. The cast relies
    // on the base form using a QVBoxLayout.
    auto* raiz = static_cast<QVBoxLayout*>(layout());
    raiz->insertWidget(0, criterios);
    raiz->insertWidget(1, GrdManutencao, 1);
    // Run before the signals are connected, so it sets the initial texts without starting any
    // lookup.
    BtnLimparClick();
    LISTA_IMAGENS(this);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    Liga(BtnPesqEsp, [this] { BtnPesqEspClick(); });
    Liga(BtnPesqSt, [this] { BtnPesqStClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    connect(EdtEspec, &QLineEdit::textChanged, this, [this] { EdtEspecChange(); });
    connect(EdtPesqST, &QLineEdit::textChanged, this, [this] { EdtPesqSTChange(); });
    connect(GrdManutencao, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Model rows count from 0 and records from 1; the record has to be set first because
        // GrdManutencaoDblClick works on the current one.
        Lista.setRecNo(i.row() + 1);
        GrdManutencaoDblClick();
    });
}

TFrmLvAtivo::~TFrmLvAtivo()
{
    // The grid's model watches Lista, which goes before the child widgets do.
    GrdManutencao->setModel(nullptr);
    // Deleting the model here also removes it from the grid's children, so the grid does not
    // delete it again.
    delete modelo_;
}

// Shows the message and then puts the cursor in the field to correct. Returning nothing, it can
// end a caller with a single return statement.
void TFrmLvAtivo::falha(QLineEdit* campo, const QString& mensagem)
{
    ui::warning(mensagem);
    campo->setFocus();
}

// A code takes precedence: when one is given, the other criteria and the Mostrar choice are not
// read at all. Without a code at least one text criterion is required, and Mostrar alone does not
// count as one. The old list is closed first, so a refused search leaves the grid empty.
void TFrmLvAtivo::BtnFiltrarClick()
{
    Lista.close();
    Bib::CriteriosProduto k;
    k.codigo = EdtCod->text().trimmed().toUpper();
    k.outraFormaSempre = true;
    const bool porCodigo = !k.codigo.isEmpty();
    QString ativo;
    if (!porCodigo) {
        k.autor = EdtAutor->text().trimmed();
        k.titulo = EdtTitulo->text().trimmed();
        k.status = EdtPesqST->text().trimmed();
        k.espec = EdtEspec->text().trimmed();
        const QString editora = EdtEdit->text().trimmed();
        if (k.autor.isEmpty() && k.titulo.isEmpty() && editora.isEmpty() && k.status.isEmpty() && k.espec.isEmpty())
            return falha(EdtCod, QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa."));
        if (!editora.isEmpty()) {
            // The publisher must be found before the search runs; the criterion is then the code
            // of the record found, not the text typed.
            if (!Bib::AchaFornecedor(editora))
                return falha(EdtCod, QStringLiteral("Não existem produtos com estes critérios"));
            k.editora = DM->Fornec[QStringLiteral("CODIGO")].asString();
        }
        const db::Dialect& d = DM->connection().dialect();
        if (CbMostrar->currentIndex() == 1)
            ativo = QStringLiteral(" and lv.ativo = ") + d.vTrue();
        else if (CbMostrar->currentIndex() == 2)
            ativo = QStringLiteral(" and (lv.ativo = ") + d.vFalse() + QStringLiteral(" or lv.ativo is null)");
    }
    AbreListaCadastro(Lista, k, ativo, QStringLiteral("lv.title"));
    const int n = Lista.recordCount();
    LblQtde->setText(QStringLiteral("Qtde: ") + formatMoney(n, 0));
    if (n == 0)
        falha(EdtCod, porCodigo ? QStringLiteral("Código não cadastrado")
                                : QStringLiteral("Não existem produtos com estes critérios"));
}

// Flips the flag of the current record. Null is read as inactive, in line with the filter, so the
// first double click on such a product makes it active.
void TFrmLvAtivo::GrdManutencaoDblClick()
{
    if (!Lista.active() || Lista.isEmpty())
        return;
    db::Field& f = Lista.fieldByName(QStringLiteral("ATIVO"));
    const bool ativo = !f.isNull() && f.asBoolean();
    Lista.edit();
    f.setValue(!ativo);
    Lista.post();
}

// Collects every listed product with its flag, changed or not, and passes them to GravaAtivacao in
// one call. The cached changes in Lista are not applied themselves; the values are copied out and
// the list is closed.
void TFrmLvAtivo::BtnVisClick(QObject*)
{
    if (!Lista.active())
        return;
    std::vector<AtivacaoProduto> produtos;
    // The controls are detached so that the grid does not follow the cursor through the whole
    // list.
    Lista.disableControls();
    for (Lista.first(); !Lista.eof(); Lista.next()) {
        const db::Field& a = Lista.fieldByName(QStringLiteral("ATIVO"));
        produtos.push_back({Lista.fieldByName(QStringLiteral("NBOOK")).asString(), !a.isNull() && a.asBoolean(),
                            Lista.fieldByName(QStringLiteral("DI")).asString()});
    }
    Lista.enableControls();
    {
        // The inner block limits the hourglass to the writing; it is gone before the screen
        // closes.
        core::Ampulheta ampulheta;
        GravaAtivacao(DM->connection(), produtos);
    }
    Lista.close();
    setModalResult(ui::mrOk);
}

void TFrmLvAtivo::BtnLimparClick()
{
    Lista.close();
    // The fields must be cleared before the labels are set: clearing a filled field fires its
    // change handler, which rewrites the label and would otherwise replace the "all" texts below.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTitulo, EdtEdit, EdtEspec, EdtPesqST})
        e->clear();
    LblEditora->setText(kTodasEditoras);
    LblStatus->setText(kTodosStatus);
    LblEspec->setText(kTodasEspec);
    CbMostrar->setCurrentIndex(0);
    LblQtde->setText(QStringLiteral("Qtde: 0"));
    EdtCod->setFocus();
}

// The supplier is looked up only when six characters are present, which avoids a query for each
// key typed. With five characters, or an unknown code, the label is blank. The test order also
// ensures that NOME is read only after AchaFornecedor has succeeded.
void TFrmLvAtivo::EdtEditChange()
{
    const QString c = EdtEdit->text().trimmed();
    LblEditora->setText(c.size() == 6 && Bib::AchaFornecedor(c) ? DM->Fornec[QStringLiteral("NOME")].asString()
                                                               : QString());
}

// Unlike the publisher, the speciality has no length condition, so the name is looked up at each
// change.
void TFrmLvAtivo::EdtEspecChange()
{
    LblEspec->setText(NomeDoCodigo("espec", EdtEspec->text().trimmed()));
}

void TFrmLvAtivo::EdtPesqSTChange()
{
    LblStatus->setText(NomeDoCodigo("status", EdtPesqST->text().trimmed()));
}

// Setting the text fires EdtEditChange, which fills in the name. An empty result keeps what was
// typed, and the focus returns to the field either way.
void TFrmLvAtivo::BtnEditoraClick()
{
    core::PresetTela p{QStringLiteral("TFrmForn"), {}};
    const QVariantMap escolhido = core::escolheEmTela(p, this, QStringLiteral("BtnEditoraClick"));
    if (!escolhido.isEmpty())
        EdtEdit->setText(escolhido.value(QStringLiteral("CODIGO")).toString());
    EdtEdit->setFocus();
}

// Only the code is used from the choice; the label gets its name through EdtEspecChange when the
// text changes.
void TFrmLvAtivo::BtnPesqEspClick()
{
    QString codigo, nome;
    if (core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                QStringLiteral("select * from espec order by nome"), codigo, nome, this))
        EdtEspec->setText(codigo);
    EdtEspec->setFocus();
}

// Works as the speciality search does, with the statuses listed by code instead of by name.
void TFrmLvAtivo::BtnPesqStClick()
{
    QString codigo, nome;
    if (core::escolheNoCadastro(QStringLiteral("Cadastro de Status"),
                                QStringLiteral("select * from status order by Codigo"), codigo, nome, this))
        EdtPesqST->setText(codigo);
    EdtPesqST->setFocus();
}

} // namespace nvx::catalog
