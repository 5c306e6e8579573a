"""Reads a document written by Larkspur with readers no one here wrote and
prints what it found as JSON.

usage: readdocument.py odt FILE    odfpy: whether "mimetype" is the first entry
                                   and stored, the paragraphs' texts in order,
                                   tables, images, link targets, page styles
       readdocument.py html FILE   html.parser: the title, the texts of the
                                   boxes in order, link targets, pages, images
                                   (data: URIs), the outline's entries
"""
import json
import sys
import zipfile


def read_odt(path):
    from odf import teletype, text
    from odf.draw import Image
    from odf.opendocument import load
    from odf.table import Table

    with zipfile.ZipFile(path) as archive:
        first = archive.infolist()[0]
        mimetype_first_stored = first.filename == "mimetype" and first.compress_type == zipfile.ZIP_STORED
    document = load(path)
    paragraphs = [teletype.extractText(p) for p in document.getElementsByType(text.P)]
    links = [str(a.getAttribute("href")) for a in document.getElementsByType(text.A)]
    images = [str(i.getAttribute("href")) for i in document.getElementsByType(Image)]
    masters = [str(m.getAttribute("name")) for m in document.masterstyles.childNodes if m.nodeType == m.ELEMENT_NODE]
    return {
        "mimetypeFirstStored": mimetype_first_stored,
        "paragraphs": paragraphs,
        "tables": len(document.getElementsByType(Table)),
        "images": images,
        "links": links,
        "masterPages": masters,
    }


def read_html(path):
    from html.parser import HTMLParser

    class Reader(HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.result = {"title": "", "texts": [], "links": [], "pages": 0, "images": 0, "outline": []}
            self.stack = []
            self.box_depth = None
            self.box_text = ""
            self.in_nav = False
            self.in_title = False

        def handle_starttag(self, tag, attributes):
            attributes = dict(attributes)
            classes = (attributes.get("class") or "").split()
            if tag not in ("br", "img", "meta", "link", "hr"):
                self.stack.append(tag)
            if tag == "title":
                self.in_title = True
            if tag == "nav":
                self.in_nav = True
            if tag == "a" and "href" in attributes:
                self.result["links"].append(attributes["href"])
            if tag == "div" and "page" in classes:
                self.result["pages"] += 1
            if tag == "div" and "b" in classes and self.box_depth is None:
                self.box_depth = len(self.stack)
                self.box_text = ""
            if tag == "p" and self.box_depth is not None and self.box_text:
                self.box_text += "\n"

        def handle_endtag(self, tag):
            if tag == "title":
                self.in_title = False
            if tag == "nav":
                self.in_nav = False
            if self.box_depth is not None and len(self.stack) == self.box_depth and tag == "div":
                self.result["texts"].append(self.box_text)
                self.box_depth = None
            if self.stack:
                self.stack.pop()

        def handle_data(self, data):
            if self.in_title:
                self.result["title"] += data
            elif self.in_nav and data.strip():
                self.result["outline"].append(data)
            elif self.box_depth is not None:
                self.box_text += data

    with open(path, encoding="utf-8") as source:
        content = source.read()
    reader = Reader()
    reader.feed(content)
    reader.close()
    reader.result["images"] = content.count("url(data:image/png;base64,")
    return reader.result


def main():
    kind, path = sys.argv[1], sys.argv[2]
    result = read_odt(path) if kind == "odt" else read_html(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
