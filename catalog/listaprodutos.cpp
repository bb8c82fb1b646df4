#include "catalog/listaprodutos.h"
#include "catalog/tfrmpesq.h"
#include "core/bib_lookups.h"
#include "core/bib_produtos.h"
#include "core/tdm.h"
#include "platform/base/formats.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"

namespace nvx::catalog {

ListaProdutos::ListaProdutos(nvx::db::DataSet& lv, const QString& campoPreco, QObject* parent)
    : QIdentityProxyModel(parent), lv_(lv), fonte_(new nvx::db::DataSetModel(&lv, this)), campoPreco_(campoPreco),
      anoNovidade_(QDate::currentDate().year())
{
    fonte_->setColumns({QStringLiteral("AUTHOR"), QStringLiteral("TITLE"), campoPreco, QStringLiteral("MARCA")},
                       {QStringLiteral("Autor/Cod/ISBN"), QStringLiteral("Título/Descrição"),
                        QStringLiteral("Preço/Encad"), QStringLiteral("Marca")});
    setSourceModel(fonte_);
    ocultaFornecedor_ = Bib::CodigoBase() == QLatin1String("3127");
}

ListaProdutos::~ListaProdutos() = default;

int ListaProdutos::linhas()
{
    return lv_.active() ? lv_.recordCount() : 0;
}

bool ListaProdutos::marcado(int linha)
{
    const nvx::db::Field* f = lv_.findField(QStringLiteral("MARCA"));
    const QVariant v = f ? lv_.valueAt(linha, f->index()) : QVariant();
    return v.isValid() && !v.isNull() && v.toBool();
}

bool ListaProdutos::alterna(int linha)
{
    const bool marca = !marcado(linha);
    lv_.setRecNo(linha + 1);
    lv_.edit();
    lv_[QStringLiteral("MARCA")] = marca;
    lv_.post();
    return marca;
}

void ListaProdutos::marcaTodos(bool marca)
{
    lv_.disableControls();
    for (lv_.first(); !lv_.eof(); lv_.next()) {
        lv_.edit();
        lv_[QStringLiteral("MARCA")] = marca;
        lv_.post();
    }
    lv_.first();
    lv_.enableControls();
}

QString ListaProdutos::valor(int linha, const char* campo) const
{
    const nvx::db::Field* f = lv_.findField(QString::fromLatin1(campo));
    if (!f)
        return {};
    const QVariant v = lv_.valueAt(linha, f->index());
    return v.isNull() ? QString() : v.toString();
}

// tipo: 0 publisher name, 1 status text, 2 speciality name.
QString ListaProdutos::nomeCache(QHash<QString, QString>& cache, const QString& codigo, int tipo) const
{
    if (codigo.trimmed().isEmpty())
        return {};
    auto it = cache.constFind(codigo);
    if (it != cache.constEnd())
        return *it;
    QString nome;
    if (tipo == 0) {
        nome = Bib::NomeFornecedor(codigo);
    } else if (tipo == 1) {
        nome = Bib::TextoStatusProduto(codigo);
    } else {
        nome = Bib::NomeEspec(codigo);
    }
    cache.insert(codigo, nome);
    return nome;
}

QString ListaProdutos::linhas(int l, int coluna) const
{
    auto num = [this, l](const char* c) { return valor(l, c).toDouble(); };
    if (coluna == 0) {
        QString s = valor(l, "AUTHOR") + QLatin1Char('\n') + valor(l, "NBOOK") + QLatin1Char('\n') + valor(l, "ISBN1");
        if (num("PESO") > 0)
            s += QLatin1Char('\n') + valor(l, "PESO") + QStringLiteral(" g");
        return s;
    }
    if (coluna == 2) {
        QString s = QStringLiteral("R$ ") + nvx::formatMoney(Bib::ConverteMoeda(valor(l, "MOEDA"),
                                                                               valor(l, campoPreco_.toLatin1().constData()).toDouble()));
        s += QStringLiteral("\n\n") + Bib::NomeAcabamento(valor(l, "BINDING"));
        if (num("QTPAG") > 0)
            s += QLatin1Char('\n') + valor(l, "QTPAG") + QStringLiteral(" p");
        return s;
    }
    // Title column.
    QString l2;
    if (!valor(l, "EDITION").trimmed().isEmpty())
        l2 += valor(l, "EDITION") + QStringLiteral(" ed");
    if (!valor(l, "ANO").trimmed().isEmpty())
        l2 += QLatin1Char(' ') + valor(l, "ANO");
    if (!valor(l, "VOLUME").trimmed().isEmpty())
        l2 += QStringLiteral("   Vol: ") + valor(l, "VOLUME");
    QStringList especs;
    for (const char* c : {"SUBJ1", "SUBJ2", "SUBJ3"}) {
        const QString n = nomeCache(especs_, valor(l, c), 2);
        if (!n.isEmpty())
            especs << n;
    }
    if (!especs.isEmpty())
        l2 += QStringLiteral("  ") + especs.join(QLatin1Char('/'));
    if (valor(l, "DI") == QLatin1String("I"))
        l2 += QStringLiteral("   Importado");
    QString l3 = nomeCache(editoras_, valor(l, "PUBLISHER"), 0);
    if (valor(l, "SUPPLIER") != valor(l, "PUBLISHER") && !ocultaFornecedor_) {
        const QString forn = nomeCache(editoras_, valor(l, "SUPPLIER"), 0);
        if (!forn.isEmpty())
            l3 += QStringLiteral(" / ") + forn;
    }
    QString l4;
    if (!valor(l, "LOCEST").isEmpty())
        l4 = QStringLiteral("Local: ") + valor(l, "LOCEST");
    l4 += TFrmPesq::LinhaEstoque([this, l](const char* c) { return valor(l, c).toInt(); });
    const nvx::db::Field* fa = lv_.findField(QStringLiteral("ATIVO"));
    const bool inativo = !(fa && lv_.valueAt(l, fa->index()).toBool());
    if (inativo || !valor(l, "STATCD").trimmed().isEmpty()) {
        QString st = inativo ? QStringLiteral("INATIVO! ") : QString();
        if (!valor(l, "STATCD").trimmed().isEmpty())
            st += nomeCache(status_, valor(l, "STATCD"), 1);
        if (!st.trimmed().isEmpty())
            l4 += QStringLiteral("   ") + st.trimmed();
    }
    return valor(l, "TITLE") + QLatin1Char('\n') + l2 + QLatin1Char('\n') + l3 + QLatin1Char('\n') + l4;
}

QVariant ListaProdutos::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() < 3) {
        if (role == Qt::DisplayRole)
            return linhas(index.row(), index.column());
        bool ok = false;
        const int ano = valor(index.row(), "ANO").trimmed().toInt(&ok);
        const bool novidade = ok && ano >= anoNovidade_;
        if (role == Qt::ForegroundRole && novidade)
            return QBrush(Qt::red);
        if (role == Qt::BackgroundRole && novidade)
            return QBrush(QColor(0xFF, 0xFB, 0xF0));
        if (role == Qt::TextAlignmentRole && index.column() == 2)
            return int(Qt::AlignRight | Qt::AlignTop);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignTop);
    }
    if (index.isValid() && index.column() == 3) {
        if (role != Qt::DisplayRole)
            return {};
        return const_cast<ListaProdutos*>(this)->marcado(index.row()) ? QStringLiteral("✔") : QString();
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace nvx::catalog
