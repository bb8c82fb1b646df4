#!/usr/bin/env python3
"""Checks every #include of the program's sources against the layer order.

The order is the "layers" block of docs/desenvolvimento.md: one layer a line, the
lowest first, each with its folders. A source belongs to the longest folder of the
order that holds it; it may include the headers of its own folder and of the folders
of lower layers, never those of its own layer's other folders nor of a higher one.
Tests aside: folders named tests or testing, the benchmarks and the build's own
headers (cmake) are not checked.
Prints each offending file:line and exits 1; a source in a folder the order does not
name fails too, so that a new folder gets its place.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
FONTES = ('.cpp', '.h')
FORA = {'tests', 'testing'}
RAIZES_FORA = {'bench', 'cmake'}


def le_camadas(doc):
    """The folders of each layer, lowest first, from the doc's "layers" block."""
    camadas, dentro = [], False
    with open(doc, encoding='utf-8') as f:
        for linha in f:
            linha = linha.strip()
            if not dentro:
                dentro = linha == '```layers'
                continue
            if linha.startswith('```'):
                return camadas
            if linha and not linha.startswith('#'):
                camadas.append(linha.split())
    sys.exit(f'{doc}: sem o bloco "layers" da ordem das camadas')


def fontes(raiz):
    for pasta, subpastas, arquivos in os.walk(raiz):
        rel = os.path.relpath(pasta, raiz)
        partes = [] if rel == '.' else rel.split(os.sep)
        # Hidden folders, build trees, tests, benchmarks and the build's headers are left out.
        subpastas[:] = sorted(
            s for s in subpastas
            if not s.startswith('.') and s not in FORA
            and not (not partes and s in RAIZES_FORA)
            and not os.path.exists(os.path.join(pasta, s, 'CMakeCache.txt')))
        for a in sorted(arquivos):
            if a.endswith(FONTES):
                yield '/'.join(partes + [a])


def pasta_de(caminho, pastas):
    """The longest folder of the order holding `caminho`; None when none does."""
    melhor = None
    for p in pastas:
        if (caminho.startswith(p + '/')) and (melhor is None or len(p) > len(melhor)):
            melhor = p
    return melhor


def verifica(raiz, camadas):
    nivel = {p: i for i, camada in enumerate(camadas) for p in camada}
    falhas = []
    for fonte in fontes(raiz):
        propria = pasta_de(fonte, nivel)
        if propria is None:
            falhas.append(f'{fonte}: pasta fora da ordem das camadas de docs/desenvolvimento.md')
            continue
        with open(os.path.join(raiz, fonte), encoding='utf-8', errors='replace') as f:
            for n, linha in enumerate(f, 1):
                m = INCLUDE.match(linha)
                if not m:
                    continue
                incluido = m.group(2)
                candidatos = [incluido]
                if m.group(1) == '"':
                    candidatos.insert(0, os.path.normpath(os.path.join(os.path.dirname(fonte), incluido)))
                alvo = next((c.replace(os.sep, '/') for c in candidatos
                             if os.path.isfile(os.path.join(raiz, c))), None)
                if alvo is None:
                    continue  # Qt, the system, generated files
                dela = pasta_de(alvo, nivel)
                if dela is None or dela == propria or nivel[dela] < nivel[propria]:
                    continue
                onde = 'da mesma camada que' if nivel[dela] == nivel[propria] else 'acima de'
                falhas.append(f'{fonte}:{n}: inclui {alvo}, de {dela}, {onde} {propria}')
    return falhas


def main():
    raiz = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    camadas = le_camadas(os.path.join(raiz, 'docs', 'desenvolvimento.md'))
    falhas = verifica(raiz, camadas)
    for f in falhas:
        print(f)
    if falhas:
        print(f'{len(falhas)} falha(s) na ordem das camadas')
        return 1
    print('Includes conforme a ordem das camadas')
    return 0


if __name__ == '__main__':
    sys.exit(main())
