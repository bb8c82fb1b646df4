/*
 * Searches the product registry and lets the user pick one row. The fields pass through
 * BtnFiltrarClick to abre, which joins the text from Condicao and Comando and opens the result in
 * DM->PesqLv, the dataset the grid shows. That dataset is shared with the calling form: OK closes
 * the window with its current record as the answer, so the caller must read it before another
 * search replaces it.
 */
#include "invoicing/xml_import/tfrmpesqxml.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::invoicing {

using core::DM;

// Builds the window over the base form's own layout, which must be a QVBoxLayout. The search
// fields go in at position 0 and the grid at 1, above what the base form placed there.
TFrmPesqXML::TFrmPesqXML(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmPesqXML"));
    setWindowTitle(QStringLiteral("Importação XML - Pesquisa de Produtos"));
    setFixedSize(820, 480);
    auto* corpo = static_cast<QVBoxLayout*>(layout());
    auto* topo = new QWidget(this);
    auto* g = new QGridLayout(topo);
    // Creates the line's labels, so it must come before they are added to the grid layout.
    Linha.Cria(topo);
    g->addWidget(Linha.DescricaoXML, 0, 0, 1, 6);
    g->addWidget(Linha.CodXML, 1, 0, 1, 2);
    g->addWidget(Linha.QtdeXML, 1, 2, 1, 2);
    g->addWidget(Linha.PrecoXML, 1, 4, 1, 2);
    EdtPesquisa = new QLineEdit(topo);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setToolTip(QStringLiteral("Digite o código ou ISBN para pesquisa"));
    EdtTit = new QLineEdit(topo);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtAutor = new QLineEdit(topo);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtEdit = new QLineEdit(topo);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setMaxLength(6);
    for (QLineEdit* e : {EdtPesquisa, EdtTit, EdtAutor, EdtEdit})
        core::Maiusculas(e);
    BtnEditora = core::CriaBotao(topo, "BtnEditora", "&E", 0, "Selecione a editora");
    LblEditora = core::CriaRotulo(topo, "LblEditora", "Todos os fornecedores");
    BtnFiltrar = core::CriaBotao(topo, "BtnFiltrar", "&Pesquisar", 4, "Pesquisar o cadastro");
    g->addWidget(core::CriaRotulo(topo, "Label1", "#Livro/ISBN"), 2, 0);
    g->addWidget(EdtPesquisa, 2, 1);
    g->addWidget(core::CriaRotulo(topo, "Label2", "Título"), 2, 2);
    g->addWidget(EdtTit, 2, 3, 1, 3);
    g->addWidget(core::CriaRotulo(topo, "Label3", "Autor"), 3, 0);
    g->addWidget(EdtAutor, 3, 1);
    g->addWidget(core::CriaRotulo(topo, "Label4", "Fornec"), 3, 2);
    g->addWidget(EdtEdit, 3, 3);
    g->addWidget(BtnEditora, 3, 4);
    g->addWidget(LblEditora, 3, 5);
    g->addWidget(BtnFiltrar, 4, 5);
    corpo->insertWidget(0, topo);

    Grid = core::CriaGradeLista(this, &DM->PesqLv,
                                {QStringLiteral("nbook"), QStringLiteral("isbn1"), QStringLiteral("shortn"),
                                 QStringLiteral("author"), QStringLiteral("title"), QStringLiteral("statcd"),
                                 QStringLiteral("sellpr"), QStringLiteral("disp")},
                                {QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Editora"),
                                 QStringLiteral("Autor"), QStringLiteral("Título"), QStringLiteral("St"),
                                 QStringLiteral("Preço"), QStringLiteral("Disp")});
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    corpo->insertWidget(1, Grid, 1);
    BtnOK->setText(QStringLiteral("Selecionar"));

    // A double click selects the row.
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Grid rows count from 0 and records from 1, so row 0 is record 1. The record is set first
        // because BtnOKClick accepts whichever one is current.
        DM->PesqLv.setRecNo(i.row() + 1);
        BtnOKClick();
    });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    core::AoEnter(EdtPesquisa, [this] { BtnFiltrarClick(); });
}

TFrmPesqXML::~TFrmPesqXML() = default;

// Drops the result of any earlier search, so OK cannot accept a product left from another line.
void TFrmPesqXML::formShow()
{
    DM->PesqLv.close();
    EdtTit->setFocus();
}

// Turns the fields into a condition with bound values. A typed code excludes author, title and
// supplier, even when those are filled.
Bib::CondicaoLivros TFrmPesqXML::Condicao(const db::Dialect& d, const QString& codigo, const QString& autor,
                                          const QString& titulo, const QString& fornecedor)
{
    Bib::CriteriosProduto k;
    k.codigo = codigo.trimmed();
    k.outraFormaSempre = true;
    if (k.codigo.isEmpty()) {
        k.autor = autor;
        k.titulo = titulo;
        k.modoTitulo = Bib::CriteriosProduto::Titulo::Palavras;
    }
    Bib::CondicaoLivros c = Bib::CondicaoProdutos(d, k);
    if (k.codigo.isEmpty() && !fornecedor.trimmed().isEmpty()) {
        // Comando puts the condition straight after the joins, so the text must bring its own "
        // where ". A supplier alone starts the clause; after a title or an author it continues
        // with " and ".
        c.sql += (c.sql.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and "))
                 + QStringLiteral("lv.supplier = :fornecedor");
        c.params.insert(QStringLiteral("fornecedor"), fornecedor.trimmed());
    }
    return c;
}

// condicao must be empty or begin with a space and its where, since it is added directly after the
// closing parenthesis of the join.
QString TFrmPesqXML::Comando(const db::Dialect& d, const QString& condicao)
{
    return QStringLiteral("select lv.*, ed.shortn, ed.status as edstatus, estoque.disp as disp from livros lv")
           + Bib::JuncaoEstoque(d, QStringLiteral(" left join"))
           + QStringLiteral(" left join cliforn ed on (ed.tipo = 'F' and ")
           + Bib::CodigoIgual(d, QStringLiteral("ed.codigo"), QStringLiteral("lv.publisher")) + QLatin1Char(')')
           + condicao + QStringLiteral(" order by lv.title");
}

// Runs the search and answers whether it found anything. PesqLv stays open even when empty, which
// is why BtnOKClick tests for both.
bool TFrmPesqXML::abre(const QString& codigo, const QString& autor, const QString& titulo, const QString& fornecedor)
{
    const db::Dialect& d = DM->connection().dialect();
    const Bib::CondicaoLivros c = Condicao(d, codigo, autor, titulo, fornecedor);
    Bib::AbreComCondicao(DM->PesqLv, Comando(d, c.sql), c, core::principal().vFilial);
    core::LarguraColunas(Grid);
    return !DM->PesqLv.isEmpty();
}

// A code is searched alone. Otherwise at least one of the other fields is required, so the whole
// registry is never listed by accident.
void TFrmPesqXML::BtnFiltrarClick()
{
    const QString codigo = EdtPesquisa->text().trimmed();
    if (!codigo.isEmpty()) {
        if (!abre(codigo, QString(), QString(), QString())) {
            ui::showMessage(QStringLiteral("Código não cadastrado"));
            EdtPesquisa->setFocus();
        }
        return;
    }
    const QString autor = EdtAutor->text().trimmed();
    const QString titulo = EdtTit->text().trimmed();
    const QString fornecedor = EdtEdit->text().trimmed();
    if (autor.isEmpty() && titulo.isEmpty() && fornecedor.isEmpty()) {
        ui::showMessage(QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa."));
        return;
    }
    // The inner block ends the wait cursor's life before a message can appear.
    bool achou = false;
    {
        core::Ampulheta ampulheta;
        achou = abre(QString(), autor, titulo, fornecedor);
    }
    if (!achou) {
        ui::showMessage(QStringLiteral("Não existem produtos com estes critérios"));
        EdtTit->setFocus();
    }
}

// Runs on each change of the supplier code, typed or set by BtnEditoraClick. The lookup waits for
// all 6 characters; a partial or unknown code just clears the name, and an empty one means no
// supplier filter.
void TFrmPesqXML::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.isEmpty())
        LblEditora->setText(QStringLiteral("Todos os fornecedores"));
    else if (codigo.size() == 6 && Bib::AchaFornecedor(codigo))
        LblEditora->setText(DM->Fornec[QStringLiteral("NOME")].asString());
    else
        LblEditora->clear();
}

void TFrmPesqXML::BtnEditoraClick()
{
    const QVariantMap escolha = core::escolheEmTela(
        {QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}}, this,
        QStringLiteral("BtnEditoraClick"));
    if (escolha.isEmpty())
        return;
    // Setting the code fires EdtEditChange, which writes the label itself, so the chosen name has
    // to be set after it.
    EdtEdit->setText(escolha.value(QStringLiteral("CODIGO")).toString());
    LblEditora->setText(escolha.value(QStringLiteral("NOME")).toString());
    EdtEdit->setFocus();
}

// Without an open result holding at least one row the click does nothing and the window stays
// open, so mrOk always comes with a product for the caller to read.
void TFrmPesqXML::BtnOKClick()
{
    if (DM->PesqLv.active() && !DM->PesqLv.isEmpty())
        setModalResult(ui::mrOk);
}

} // namespace nvx::invoicing
