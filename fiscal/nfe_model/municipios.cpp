/*
 * Answers look-ups by scanning, in file order, a municipality list loaded on the first request.
 * One process-wide register holds a single file's list, so asking for another folder replaces it,
 * and alternating between folders reloads each time.
 */
#include "fiscal/nfe_model/municipios.h"

#include "platform/base/programfolder.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace nvx::nfe {

namespace {

struct Municipio {
    int codigo;
    QString nome, uf;
};

// The register: the municipalities of the file last asked for.
class RegistroIBGE {
public:
    // The returned reference shows the new content after a call with another folder, so it should
    // not be kept.
    const std::vector<Municipio>& municipios(const QString& pasta)
    {
        const QString arquivo = withTrailingSlash(pasta.isEmpty() ? programFolder() : pasta)
                                + QStringLiteral("NvIBGE.txt");
        if (arquivo != arquivo_) {
            // Stored before loading, so a file that fails to open is not tried again until another
            // path is requested.
            arquivo_ = arquivo;
            carregar();
        }
        return lista_;
    }

private:
    void carregar()
    {
        lista_.clear();
        QFile f(arquivo_);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd()) {
            const QStringList c = in.readLine().split(u';');
            bool ok = false;
            const int codigo = c.value(0).trimmed().toInt(&ok);
            // Lines with fewer than three fields or a non-numeric code, such as a heading, are
            // skipped.
            if (c.size() >= 3 && ok)
                lista_.push_back({codigo, c[1].trimmed(), c[2].trimmed().toUpper()});
        }
    }

    QString arquivo_;
    std::vector<Municipio> lista_;
};

RegistroIBGE& registro()
{
    static RegistroIBGE r;
    return r;
}

} // namespace

QString NomeMunicipioPorCodigo(int codigo, const QString& pasta)
{
    for (const auto& m : registro().municipios(pasta))
        if (m.codigo == codigo)
            return m.nome;
    return QString();
}

int CodigoMunicipioPorNome(const QString& nome, const QString& uf, const QString& pasta)
{
    const QString n = nome.trimmed(), u = uf.trimmed().toUpper();
    // Both sides of the state comparison are already trimmed and upper case.
    for (const auto& m : registro().municipios(pasta))
        if (m.uf == u && m.nome.compare(n, Qt::CaseInsensitive) == 0)
            return m.codigo;
    return 0;
}

} // namespace nvx::nfe
