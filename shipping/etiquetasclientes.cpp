#include "shipping/etiquetasclientes.h"
#include "core/bib/bib_saidalinhas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/sheet/gravaplanilha.h"
#include "shipping/maladirexped.h"

#include <QJsonArray>
#include <QJsonDocument>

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
    if (codigos.isEmpty())
        return r;
    // Every code in one bound parameter, a JSON array of texts, so one statement reads
    // them all whatever their number.
    QJsonArray lista;
    for (const QString& c : codigos)
        lista.append(c);
    db::Connection& c = core::DM->connection();
    const QString dosCodigos = c.dialect().isPostgres()
                                   ? QStringLiteral("select json_array_elements_text(cast(:codigos as json))")
                                   : QStringLiteral("select value from json_each(:codigos)");
    r.reserve(codigos.size());
    Bib::LeLinhasAdiante(
        c,
        QStringLiteral("select cf.codigo, cf.contato, cf.telres, cf.telcom, cf.tel2, cf.celular, cf.dtnasc, "
                       "(select max(v.dtped) from ctr v where v.cliforn = cf.codigo and v.tipo = 'C' "
                       "and v.op in ('2', 'L', 'N', 'I') and v.bx is null) from cliforn cf "
                       "where cf.tipo = 'C' and cf.codigo in (%1)")
            .arg(dosCodigos),
        {{QStringLiteral("codigos"), QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact))}},
        [&](QVariantList& v) {
            DadosCliente d{v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(), v[5].toString()};
            d.dtnasc = v[6].toDate();
            d.ultVenda = v[7].toDate();
            r.insert(v[0].toString().trimmed(), std::move(d));
        });
    return r;
}

bool GravaPlanilhaClientes(db::DataSet& malaDir, bool ultVenda, const QString& caminho)
{
    const db::Field& codigo = malaDir[QStringLiteral("CODIGO")];
    const db::Field& assin = malaDir[QStringLiteral("ASSIN")];
    std::vector<const db::Field*> campos; // the buffer's columns; null where the customer's contact goes
    for (const char* c : kCamposMala)
        campos.push_back(qstrcmp(c, "CONTATO") == 0 ? nullptr : &malaDir[QString::fromLatin1(c)]);
    QStringList codigos;
    for (malaDir.first(); !malaDir.eof(); malaDir.next())
        codigos << codigo.asString().trimmed();
    const QHash<QString, DadosCliente> dados = LeDadosClientes(codigos);
    const int colunas = ultVenda ? 15 : 14;
    const bool ok = sheet::GravaPlanilha(caminho, [&](sheet::EscritorXlsx& x) {
        Bib::CelulasMedidas celulas(x, colunas);
        int c = 0;
        for (const char* t : kCamposMala)
            celulas.escreve(0, c++, QString::fromLatin1(t));
        for (int i = 0; i < colunas - 7; ++i)
            celulas.escreve(0, c++, QString::fromLatin1(kTitulosMala[i]));
        int linha = 1;
        const DadosCliente vazio;
        for (malaDir.first(); !malaDir.eof(); malaDir.next(), ++linha) {
            const auto achado = dados.constFind(codigo.asString().trimmed());
            const DadosCliente& d = achado == dados.cend() ? vazio : *achado;
            c = 0;
            for (const db::Field* f : campos)
                celulas.escreve(linha, c++, f ? f->asString() : d.contato);
            celulas.escreve(linha, c++, assin.asString());
            for (const QString* t : {&d.contato, &d.telres, &d.telcom, &d.tel2, &d.celular})
                celulas.escreve(linha, c++, *t);
            celulas.escreve(linha, c++, d.dtnasc.isValid() ? QVariant(d.dtnasc) : QVariant());
            if (ultVenda)
                celulas.escreve(linha, c++, d.ultVenda.isValid() ? QVariant(d.ultVenda) : QVariant());
        }
        celulas.aplicaLarguras();
        return true;
    });
    malaDir.first();
    return ok;
}

} // namespace nvx::shipping
