#include "cash/tfrmhistlv.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "catalog/tfrmpesqtit.h"
#include "catalog/tfrmrhist.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmHistLv::TFrmHistLv(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmHistLv"));
    setWindowTitle(QStringLiteral("Histórico por Produto"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    const auto campo = [&](int linha, const char* nome, const char* rotulo, const char* dica) {
        g->addWidget(core::CriaRotulo(corpo, "", rotulo), linha, 0);
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setToolTip(QString::fromUtf8(dica));
        core::Maiusculas(e);
        g->addWidget(e, linha, 1);
        connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesqClick(); });
        return e;
    };
    EdtCod = campo(0, "EdtCod", "#Livro/ISBN",
                   "Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras");
    EdtAutor = campo(1, "EdtAutor", "Autor", "Digite o autor");
    EdtTit = campo(2, "EdtTit", "Título", "Digite o título e tecle <ENTER>");
    BtnPesq = core::CriaBotaoSeletor(corpo, "BtnPesq", "...", "Pesquisar");
    g->addWidget(BtnPesq, 0, 2);
    EdtCod->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    resize(520, 220);
}

bool TFrmHistLv::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the code with text in it searches it.
    if (o == EdtCod && e->type() == QEvent::FocusOut && !EdtCod->text().trimmed().isEmpty())
        BtnPesqClick();
    return TFrmModFiltro::eventFilter(o, e);
}

void TFrmHistLv::BtnPesqClick()
{
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(),
                             QStringLiteral("H"), false)) {
        EdtCod->setFocus();
        return;
    }
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() != 1) {
        catalog::TfrmPesqTit picker(QString(), this);
        if (ui::ui().runModal(picker) != ui::mrOk)
            return;
    }
    db::Query& lv = DM->PesqLv;
    const QSignalBlocker bloqueio(EdtCod);
    EdtCod->setText(lv[QStringLiteral("nbook")].asString().trimmed());
    EdtAutor->setText(lv[QStringLiteral("author")].asString().trimmed());
    EdtTit->setText(lv[QStringLiteral("title")].asString().trimmed());
}

void TFrmHistLv::BtnVisClick(QObject* Sender)
{
    const QString codigo = EdtCod->text().trimmed();
    if (codigo.isEmpty())
        return;
    core::Ampulheta ampulheta;
    const catalog::HistoricoVendas h = catalog::LeHistoricoVendas(codigo, core::principal().vFilial);
    if (!h.temVendas) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem vendas para este produto"));
        return;
    }
    const QString isbn =
        DM->connection().scalar(QStringLiteral("SELECT ISBN1 FROM LIVROS WHERE NBOOK = ?"), {codigo}).toString().trimmed();
    // The first year always; the middle ones when they add up to something, the last
    // when it sold more than it took back.
    const auto regra = [](int i, double total) { return i == 0 || (i < 4 ? total != 0 : total > 0); };
    catalog::TFrmRHist rel(h, {regra, regra, "###,##0"},
                           QStringLiteral("Produto: ") + codigo + QStringLiteral(" - ") + isbn +
                               QStringLiteral(" - Autor: ") + EdtAutor->text(),
                           EdtTit->text(), windowTitle(), this);
    ampulheta.desliga();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
