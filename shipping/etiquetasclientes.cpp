#include "shipping/etiquetasclientes.h"
#include "core/bib/bib_dadositens.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/gravaplanilha.h"
#include "shipping/maladirexped.h"

namespace nvx::shipping {

namespace {

struct Endereco {
    QString nome, endereco, bairro, cepCidade;
};

QList<Endereco> enderecos(db::DataSet& m)
{
    QList<Endereco> r;
    const auto c = [&](const char* n) { return SemControle(m[QString::fromLatin1(n)].asString()); };
    for (m.first(); !m.eof(); m.next())
        r << Endereco{c("NOME"), c("ENDERECO"), c("BAIRRO"),
                      c("CEP") + QStringLiteral("  ") + c("CIDADE").trimmed() + QStringLiteral("  ") + c("ESTADO")};
    m.first();
    return r;
}

// The left label's text filled to the right label's column, then the right one's.
QString duasColunas(const QString& esquerda, const QString* direita)
{
    return direita ? esquerda.leftJustified(54) + *direita : esquerda;
}

const char* const kCamposMala[] = {"NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "CONTATO"};
const char* const kTitulosMala[] = {"EMAIL", "CONTATO", "TEL1", "TEL2", "TEL3", "CELULAR", "DT_NASC", "ULT_VENDA"};

} // namespace

QList<LinhaMatricial> LinhasClientes(db::DataSet& malaDir, int modelo)
{
    const QList<Endereco> e = enderecos(malaDir);
    QList<LinhaMatricial> r;
    if (modelo == 0) {
        for (int k = 0; k < e.size(); ++k) {
            const int b = 6 * k;
            r << LinhaMatricial{b + 2, QStringLiteral("  ") + e[k].nome.left(50)}
              << LinhaMatricial{b + 3, QStringLiteral("  ") + e[k].endereco.left(50) + QLatin1Char(' ') + e[k].bairro}
              << LinhaMatricial{b + 4, QStringLiteral("  ") + e[k].cepCidade};
        }
    } else if (modelo == 1) {
        for (int p = 0; 2 * p < e.size(); ++p) {
            const Endereco& a = e[2 * p];
            const Endereco* d = 2 * p + 1 < e.size() ? &e[2 * p + 1] : nullptr;
            const int b = 6 * p;
            const QString nome = d ? d->nome.left(50) : QString(), end = d ? d->endereco.left(50) : QString(),
                          bairro = d ? d->bairro.left(50) : QString(), cep = d ? d->cepCidade : QString();
            const QString m = QStringLiteral("   ");
            r << LinhaMatricial{b + 1, QStringLiteral(" ")}
              << LinhaMatricial{b + 2, duasColunas(m + a.nome.left(50), d ? &nome : nullptr)}
              << LinhaMatricial{b + 3, duasColunas(m + a.endereco.left(50), d ? &end : nullptr)}
              << LinhaMatricial{b + 4, duasColunas(m + a.bairro.left(50), d ? &bairro : nullptr)}
              << LinhaMatricial{b + 5, duasColunas(m + a.cepCidade, d ? &cep : nullptr)};
        }
    }
    return r;
}

bool ImprimeClientes(db::DataSet& malaDir, int modelo, const QString& impressora)
{
    return ImprimeLinhas(impressora, QStringLiteral("\x1bM"), LinhasClientes(malaDir, modelo));
}

QHash<QString, DadosCliente> LeDadosClientes(const QStringList& codigos)
{
    QHash<QString, DadosCliente> r;
    QList<QVariant> chaves;
    for (const QString& c : codigos)
        chaves << c;
    Bib::LeEmLotes(
        QStringLiteral("select cf.codigo, cf.contato, cf.telres, cf.telcom, cf.tel2, cf.celular, cf.dtnasc, "
                       "(select max(v.dtped) from ctr v where v.cliforn = cf.codigo and v.tipo = 'C' "
                       "and v.op in ('2', 'L', 'N', 'I') and v.bx is null) from cliforn cf "
                       "where cf.tipo = 'C' and cf.codigo in (%1)"),
        chaves, [&](db::DataSet& q) {
            DadosCliente d{q.field(1).asString(), q.field(2).asString(), q.field(3).asString(),
                           q.field(4).asString(), q.field(5).asString()};
            d.dtnasc = q.field(6).value().toDate();
            d.ultVenda = q.field(7).value().toDate();
            r.insert(q.field(0).asString().trimmed(), d);
        });
    return r;
}

bool GravaPlanilhaClientes(db::DataSet& malaDir, bool ultVenda, const QString& caminho)
{
    QStringList codigos;
    for (malaDir.first(); !malaDir.eof(); malaDir.next())
        codigos << malaDir[QStringLiteral("CODIGO")].asString().trimmed();
    const QHash<QString, DadosCliente> dados = LeDadosClientes(codigos);
    const int colunas = ultVenda ? 15 : 14;
    std::vector<std::vector<QVariant>> linhas;
    std::vector<double> largura(size_t(colunas), 0);
    std::vector<QVariant> titulos;
    for (const char* c : kCamposMala)
        titulos.emplace_back(QString::fromLatin1(c));
    for (int i = 0; i < colunas - 7; ++i)
        titulos.emplace_back(QString::fromLatin1(kTitulosMala[i]));
    linhas.push_back(titulos);
    for (malaDir.first(); !malaDir.eof(); malaDir.next()) {
        const DadosCliente d = dados.value(malaDir[QStringLiteral("CODIGO")].asString().trimmed());
        std::vector<QVariant> l;
        for (const char* c : kCamposMala)
            l.emplace_back(QString::fromLatin1(c) == QLatin1String("CONTATO") ? d.contato
                                                                                : malaDir[QString::fromLatin1(c)].asString());
        l.emplace_back(malaDir[QStringLiteral("ASSIN")].asString());
        for (const QString& t : {d.contato, d.telres, d.telcom, d.tel2, d.celular})
            l.emplace_back(t);
        l.emplace_back(d.dtnasc.isValid() ? QVariant(d.dtnasc) : QVariant());
        if (ultVenda)
            l.emplace_back(d.ultVenda.isValid() ? QVariant(d.ultVenda) : QVariant());
        linhas.push_back(std::move(l));
    }
    malaDir.first();
    for (const auto& l : linhas)
        for (int c = 0; c < colunas; ++c)
            largura[size_t(c)] = std::max<double>(largura[size_t(c)],
                                                  l[size_t(c)].typeId() == QMetaType::QDate
                                                      ? 10
                                                      : l[size_t(c)].toString().size());
    return sheet::GravaPlanilha(caminho, [&](sheet::EscritorXlsx& x) {
        for (int c = 0; c < colunas; ++c)
            x.larguraColuna(c, largura[size_t(c)] + 2);
        for (size_t i = 0; i < linhas.size(); ++i)
            for (int c = 0; c < colunas; ++c)
                x.escreve(int(i), c, linhas[i][size_t(c)]);
        return true;
    });
}

} // namespace nvx::shipping
