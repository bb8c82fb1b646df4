/*
 * Looks up one product at a time and adds its typed quantity to the count sheet named by the
 * branch's stock-take state. A search ends in tomaProduto, which refuses products outside the
 * current kind and otherwise fills the screen and remembers the code in produto_ and di_.
 * BtnOKClick includes a quantity only while the code field still matches produto_; otherwise it
 * searches again. After each inclusion limpaProduto forgets the product, so the next one has to
 * pass through the search too.
 */
#include "stock/balanco/tfrmctg.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "stock/ajustes/produtonovo.h"
#include "stock/balanco/contagem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace nvx::stock {

using core::DM;

namespace {

// The title doubles as the switch between shop and deposit, so whoever sets LblProcesso for the
// deposit must use this text letter for letter.
const QString kDeposito = QStringLiteral("Contagem do Depósito");

QLineEdit* edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

TFrmCtg::TFrmCtg(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCtg"));
    setWindowTitle(QStringLiteral("Contagem de Estoque"));
    auto* g = new QGridLayout(this);
    LblProcesso = core::CriaRotulo(this, "LblProcesso", "Contagem");
    QFont negrito = LblProcesso->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    LblProcesso->setFont(negrito);
    g->addWidget(LblProcesso, 0, 0, 1, 4);

    EdtCod = edit(this, "EdtCod");
    EdtAutor = edit(this, "EdtAutor");
    EdtTit = edit(this, "EdtTit");
    core::Maiusculas(EdtCod);
    BtnPesq = core::CriaBotao(this, "BtnPesq", "&Pesquisar");
    g->addWidget(core::CriaRotulo(this, "Label1", "#Livro/ISBN"), 1, 0);
    g->addWidget(EdtCod, 1, 1);
    g->addWidget(BtnPesq, 1, 2);
    Tipo = new core::GrupoRadio(this, "Tipo", "Produto", {"Novo", "Usado"}, 0);
    g->addWidget(Tipo, 1, 3, 2, 1);
    g->addWidget(core::CriaRotulo(this, "Label2", "Autor"), 2, 0);
    g->addWidget(EdtAutor, 2, 1, 1, 2);
    g->addWidget(core::CriaRotulo(this, "Label3", "Título"), 3, 0);
    g->addWidget(EdtTit, 3, 1, 1, 3);

    auto* info = new QHBoxLayout;
    // Adds a caption and an empty value label side by side and returns the value label. The
    // caption's object name gets the prefix "Rot", so "LblEd" is captioned by "RotLblEd"; the
    // temporary QByteArray lives until the call ends, which keeps its constData pointer valid.
    const auto par = [this, info](const char* nome, const char* rotulo) {
        info->addWidget(core::CriaRotulo(this, QByteArray(QByteArray("Rot") + nome).constData(), rotulo));
        QLabel* l = core::CriaRotulo(this, nome);
        info->addWidget(l);
        return l;
    };
    LblEd = par("LblEd", "Edição:");
    NomeEditora = par("NomeEditora", "Editora:");
    LblIsbn = par("LblIsbn", "ISBN:");
    LblAno = par("LblAno", "Ano:");
    info->addStretch();
    g->addLayout(info, 4, 0, 1, 4);

    EdtQtde = edit(this, "EdtQtde");
    // Whole numbers only; negative ones take units back.
    EdtQtde->setValidator(new QIntValidator(-999999999, 999999999, EdtQtde));
    EdtQtde->setText(QStringLiteral("1"));
    EdtQtde->setToolTip(QStringLiteral("Digite a Quantidade a ser incluida na contagem. Para retirar itens, digite valor negativo"));
    EdtLocal = edit(this, "EdtLocal");
    core::Maiusculas(EdtLocal);
    EdtLocal->setMaxLength(6);
    EdtLocal->setToolTip(QStringLiteral("Digite a localização do produto ou deixe em branco."));
    g->addWidget(core::CriaRotulo(this, "Label4", "Qtde"), 5, 0);
    g->addWidget(EdtQtde, 5, 1);
    LblContado = core::CriaRotulo(this, "LblContado", "Contado:");
    Contado = core::CriaRotulo(this, "Contado");
    g->addWidget(LblContado, 5, 2);
    g->addWidget(Contado, 5, 3);
    g->addWidget(core::CriaRotulo(this, "Label5", "Local"), 6, 0);
    g->addWidget(EdtLocal, 6, 1);
    LblAtencao = core::CriaRotulo(this, "LblAtencao", "<<<== Atenção para o local anterior!");
    g->addWidget(LblAtencao, 6, 2, 1, 2);
    g->addWidget(core::CriaRotulo(this, "Label6", "Anterior"), 7, 0);
    Anterior = core::CriaRotulo(this, "Anterior");
    g->addWidget(Anterior, 7, 1, 1, 3);
    g->addWidget(core::CriaRotulo(this, "Label7", "Qtde:"), 8, 0);
    LblQtde = core::CriaRotulo(this, "LblQtde", "0");
    g->addWidget(LblQtde, 8, 1);

    BtnOK = core::CriaBotao(this, "BtnOK", "&Incluir", 9);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 10);
    g->addWidget(BtnOK, 9, 2);
    g->addWidget(BtnSair, 9, 3);
    // These three describe a product already taken, so they stay hidden until tomaProduto has
    // something to show, and limpaProduto hides them again.
    for (QLabel* l : {LblContado, Contado, LblAtencao})
        l->setVisible(false);

    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnSair, [this] { close(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    for (QLineEdit* e : {EdtQtde, EdtLocal})
        core::AoEnter(e, [this] { BtnOKClick(); });
    // The stock-take state is read once, here. A kind or sheet changed while this object exists is
    // not noticed by it.
    estado_ = LeEstadoBalanco(DM->connection(), core::principal().vFilial);
    LISTA_IMAGENS(this);
}

void TFrmCtg::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // The sum and its label are reset together, because BtnOKClick rewrites the label from vQtde.
    vQtde = 0;
    LblQtde->setText(QStringLiteral("0"));
}

bool TFrmCtg::deposito() const
{
    // The constructor sets "Contagem", so the screen counts for the shop until the title is
    // changed to exactly kDeposito.
    return LblProcesso->text() == kDeposito;
}

void TFrmCtg::BtnPesqClick()
{
    // Forgetting the product first means that a search without a match, a cancelled choice or a
    // refused product leaves nothing that BtnOKClick could include.
    produto_.clear();
    GeraProdutoNovo(EdtCod, this);
    // Index 1 is "Usado" and searches with mode "U"; "Novo" passes an empty mode.
    const QString modo = Tipo->currentIndex() == 1 ? QStringLiteral("U") : QString();
    if (!Bib::PesquisaLivros(EdtCod->text(), EdtAutor->text(), EdtTit->text(), modo, false)) {
        EdtCod->setFocus();
        return;
    }
    // A single match is taken without asking, which lets a scanned code go straight to the
    // quantity. Any other number of matches opens the choice screen, and an empty answer from it
    // takes nothing.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1) {
        DM->PesqLv.first();
        tomaProduto(DM->PesqLv[QStringLiteral("nbook")].asString(), true);
        return;
    }
    const QVariantMap escolhido = core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, this, QStringLiteral("BtnPesqClick"));
    if (!escolhido.isEmpty())
        tomaProduto(escolhido.value(QStringLiteral("nbook")).toString(), false);
}

// Returns false, with no field changed, when the code is not in livros or the product is outside
// the stock-take's kind. The checks therefore come before the first setText.
bool TFrmCtg::tomaProduto(const QString& nbook, bool detalhes)
{
    db::Connection& c = DM->connection();
    QSqlQuery& q = c.select(QStringLiteral("select nbook, author, title, edition, publisher, cst, isbn1, ano, di "
                                           "from livros where nbook = ?"),
                            {nbook});
    if (!q.next()) {
        q.finish();
        return false;
    }
    // The indexes follow the column order of the select, from nbook at 0 to di at 8, so a column
    // added in the middle shifts those after it. The values are copied out because finish() ends
    // access to the row.
    const auto v = [&q](int i) { return q.value(i).toString().trimmed(); };
    const QString codigo = v(0), autor = v(1), titulo = v(2), edicao = v(3), editora = v(4), secao = v(5),
                  isbn = v(6), ano = v(7), di = v(8);
    q.finish();
    // TipoOK: a product of another section or publisher is not counted here.
    if (estado_.tipo == 1 && secao != estado_.grupo) {
        ui::showMessage(QStringLiteral("Produto com seção diferente da que está sendo contada. Corrija o Cadastro para continuar."));
        return false;
    }
    // Kind 2 compares the publisher code, as kind 1 does the section. Any other kind passes both
    // tests, so every product found is accepted.
    if (estado_.tipo == 2 && editora != estado_.grupo) {
        ui::showMessage(QStringLiteral("Produto com Fabricante/Editora diferente do que está sendo contado. Corrija o Cadastro para continuar."));
        return false;
    }
    produto_ = codigo;
    di_ = di;
    EdtCod->setText(codigo);
    EdtAutor->setText(autor);
    EdtTit->setText(titulo);
    NomeEditora->setText(Bib::NomeFornecedor(editora));
    LblEd->setText(edicao);
    LblIsbn->setText(detalhes ? isbn : QString());
    LblAno->setText(detalhes ? ano : QString());
    // With the default "1" selected, the first digit typed replaces it: typing 5 gives 5, not 15.
    EdtQtde->setFocus();
    EdtQtde->selectAll();

    // JaContado: the count so far of this sheet and place, and the stored location.
    const QString coluna = ColunaContagem(deposito(), estado_.folha);
    // The column depends on the place and the sheet and cannot be a bound parameter, so it is put
    // into the text. A row whose column is null shows 0, while a product without a row in ctg
    // shows no count at all.
    QSqlQuery& g = c.select(QStringLiteral("select coalesce(%1, 0) from ctg where nbook = ? and filial = ?").arg(coluna),
                            {codigo, core::principal().vFilial});
    const bool contado = g.next();
    if (contado)
        Contado->setText(QString::number(g.value(0).toInt()));
    g.finish();
    LblContado->setVisible(contado);
    Contado->setVisible(contado);
    QSqlQuery& e = c.select(QStringLiteral("select locest from estoque where nbook = ? and filial = ?"),
                            {codigo, core::principal().vFilial});
    const QString local = e.next() ? e.value(0).toString().trimmed() : QString();
    e.finish();
    // Only a stored location replaces what is in EdtLocal; without one, the text already there
    // stays and will go with the next inclusion unless it is edited.
    if (!local.isEmpty()) {
        EdtLocal->setText(local);
        LblAtencao->setVisible(true);
    }
    return true;
}

void TFrmCtg::BtnOKClick()
{
    if (EdtCod->text().trimmed().isEmpty() || EdtTit->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o produto"));
        EdtCod->setFocus();
        return;
    }
    // A code typed or scanned after the search names another product: it is searched
    // for first, so that the count never goes to the product shown before.
    if (produto_.isEmpty() || EdtCod->text().trimmed() != produto_) {
        BtnPesqClick();
        return;
    }
    bool numero = false;
    const int qtde = EdtQtde->text().trimmed().toInt(&numero);
    // The validator lets unfinished input such as an empty field or a lone minus sign stay in the
    // edit, so the conversion is checked here and the tooltip serves as the message.
    if (!numero) {
        ui::showMessage(EdtQtde->toolTip());
        EdtQtde->setFocus();
        return;
    }
    // 9999 is the largest quantity accepted in one inclusion; 10000 is already refused.
    if (qtde > 9999) {
        ui::showMessage(QStringLiteral("Qtde acima de 10 mil. Verifique."));
        EdtQtde->setFocus();
        return;
    }
    // The code and di come from the product last taken, not from the edits. Everything that reads
    // the edits has to run before limpaProduto empties them.
    IncluiContagem(DM->connection(), produto_, di_, deposito(), estado_.folha, qtde, EdtLocal->text().trimmed());
    Anterior->setText(QString::number(qtde) + QLatin1Char(' ') + EdtAutor->text() + QLatin1Char('/') + EdtTit->text());
    // Negative quantities lower the sum too: including 3 and then -1 leaves 2.
    vQtde += qtde;
    LblQtde->setText(Bib::FormataNumero("#,##0", vQtde));
    limpaProduto();
}

// Readies the screen for the next product. EdtLocal is left alone, so a location typed for one
// product is still there for the next.
void TFrmCtg::limpaProduto()
{
    produto_.clear();
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        e->clear();
    for (QLabel* l : {LblEd, NomeEditora, LblIsbn, LblAno})
        l->clear();
    EdtQtde->setText(QStringLiteral("1"));
    for (QLabel* l : {LblContado, Contado, LblAtencao})
        l->setVisible(false);
    EdtCod->setFocus();
}

} // namespace nvx::stock
