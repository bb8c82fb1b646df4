/*
 * Turns INI lines into a list of sections plus a hash from upper-case section name to list
 * position, and answers every lookup from those two. The list gives Secoes its file order, while
 * the hash makes finding a section independent of case. Sections are only appended, or cleared
 * together with the hash, so a stored position stays right.
 */
#include "fiscal/nfe_services/tnviniemmemoria.h"

namespace nvx::nfe {

void TNvIniEmMemoria::Limpar()
{
    secoes_.clear();
    indice_.clear();
}

void TNvIniEmMemoria::DefinirLinhas(const QStringList& linhas)
{
    Limpar();
    Secao* atual = nullptr;
    for (const QString& bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';'))
            continue;
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            const QString nome = linha.mid(1, linha.size() - 2).trimmed();
            const auto existente = indice_.constFind(nome.toUpper());
            // A section name met again, in whatever case, continues the first one, so its new keys
            // join the earlier ones.
            if (existente != indice_.constEnd()) {
                atual = &secoes_[*existente];
            } else {
                indice_.insert(nome.toUpper(), int(secoes_.size()));
                secoes_.append(Secao{nome, {}, {}});
                // Appending may move the sections in memory, so the pointer is taken afresh from
                // the list.
                atual = &secoes_.last();
            }
            continue;
        }
        const qsizetype igual = linha.indexOf(u'=');
        // Drops lines before the first section, lines without "=" and lines that begin with it.
        if (!atual || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString maiuscula = chave.toUpper();
        // The first value wins: after "A=1", a later "a=2" is ignored.
        if (atual->valores.contains(maiuscula))
            continue;
        atual->chaves.append(chave);
        // Only the first "=" splits the line, so "k=a=b" gives the value "a=b".
        atual->valores.insert(maiuscula, linha.mid(igual + 1).trimmed());
    }
}

const TNvIniEmMemoria::Secao* TNvIniEmMemoria::Achar(const QString& secao) const
{
    const auto i = indice_.constFind(secao.toUpper());
    return i == indice_.constEnd() ? nullptr : &secoes_[*i];
}

bool TNvIniEmMemoria::SecaoExiste(const QString& secao) const
{
    return Achar(secao) != nullptr;
}

QString TNvIniEmMemoria::LerTexto(const QString& secao, const QString& chave, const QString& padrao) const
{
    const Secao* s = Achar(secao);
    if (!s)
        return padrao;
    return s->valores.value(chave.toUpper(), padrao);
}

QStringList TNvIniEmMemoria::Chaves(const QString& secao) const
{
    const Secao* s = Achar(secao);
    return s ? s->chaves : QStringList();
}

QStringList TNvIniEmMemoria::Secoes() const
{
    QStringList nomes;
    for (const Secao& s : secoes_)
        nomes.append(s.nome);
    return nomes;
}

} // namespace nvx::nfe
