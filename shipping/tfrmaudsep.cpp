/*
 * Lists the products separated in the current branch, optionally narrowed to one product and one
 * customer, and shows the result as a preview or prints it. The search button and the customer
 * picker only help to fill in the fields. The query runs when a report is requested and reads just
 * the product code and the customer code. Preview and print share BtnVisClick, which tells them
 * apart by its sender.
 */
#include "shipping/tfrmaudsep.h"
#include "core/forms/listarelatorio.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "shipping/produtoseparacao.h"
#include "shipping/separacao/auditoria.h"
#include "shipping/tfrmraudsep.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::shipping {

using core::DM;
using core::principal;

TFrmAudSep::TFrmAudSep(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmAudSep"));
    setWindowTitle(QStringLiteral("Auditoria de Produtos separados"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // Adds one row to the grid, a caption and its edit box, and returns the box. A null dica means
    // no tooltip. It captures locals by reference, so it is usable only inside this constructor.
    const auto caixa = [&](const char* nome, const char* rotulo, int linha, const char* dica) {
        g->addWidget(core::CriaRotulo(corpo, "", rotulo), linha, 0);
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QString::fromLatin1(nome));
        if (dica)
            e->setToolTip(QString::fromUtf8(dica));
        g->addWidget(e, linha, 1);
        return e;
    };
    EdtCod = caixa("EdtCod", "#Livro/ISBN", 0, "DIgite o código e tecle ENTER ou utilize o scanner");
    EdtTit = caixa("EdtTit", "Título", 1, "Digite o título e tecle ENTER");
    EdtAutor = caixa("EdtAutor", "Autor", 2, nullptr);
    BtnPesq = core::CriaBotao(corpo, "BtnPesq", "...", 5, "Pesquisar por código ou título");
    g->addWidget(BtnPesq, 0, 2);
    EdtCF = caixa("EdtCF", "Cliente", 3, "Digite o código do cliente");
    BtnCF = new QToolButton(corpo);
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    BtnCF->setText(QStringLiteral("&C"));
    BtnCF->setToolTip(QStringLiteral("Selecione o cliente"));
    g->addWidget(BtnCF, 3, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 3, 3);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    // The print button passes itself as the sender, which is how BtnVisClick knows to print;
    // another sender gives a preview.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { EdtCfChange(); });
    resize(520, 240);
}

void TFrmAudSep::BtnPesqClick()
{
    // The focused field is remembered before the search and gets the focus back afterwards. achado
    // is not read here, since the audit takes the product from the text of EdtCod.
    QWidget* foco = focusWidget();
    ProdutoSeparacao achado;
    PesquisaProdutoSeparacao(this, EdtCod, EdtAutor, EdtTit, achado);
    if (foco)
        foco->setFocus();
}

void TFrmAudSep::BtnCFClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmCliforn"), {}}, this, QStringLiteral("BtnCF"));
    if (!r.isEmpty()) {
        // Changing the text fires EdtCfChange first; the chosen name is then put in the label.
        // When nothing was chosen, code, label and focus stay as they were.
        EdtCF->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
        EdtCF->setFocus();
    }
}

void TFrmAudSep::EdtCfChange()
{
    MostraNomeParte(EdtCF, LblCF, QStringLiteral("C"), 6);
}

void TFrmAudSep::BtnVisClick(QObject* Sender)
{
    core::Ampulheta ampulheta;
    // Title and author take no part in the query. A product found through them counts only through
    // the code in EdtCod.
    const QList<separacao::ItemSeparado> itens = separacao::AuditaSeparados(
        DM->connection(), principal().vFilial, EdtCod->text().trimmed(), EdtCF->text().trimmed());
    if (itens.isEmpty()) {
        // The wait cursor is switched off by hand because ampulheta lives until the method
        // returns, which is after the message is closed.
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem produtos separados com estes critérios"));
        return;
    }
    TFrmRAudSep r(itens, this);
    r.QR.title = windowTitle();
    r.Tit = QStringLiteral("Auditoria de Produtos Separados - ") +
            core::TDataHoraServidor(DM->connection()).pegaDataHora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    ampulheta.desliga();
    const bool imprimir = Sender == BtnImp;
    // When set, this callback replaces the normal output. The report is a local object, so the
    // callback must not keep the reference after returning.
    if (SaidaRelatorio) {
        SaidaRelatorio(r, imprimir);
        return;
    }
    core::MostraOuImprime(r, imprimir);
}

} // namespace nvx::shipping
