// zrw serve's page: the catalogue, a report's form, a run's progress, the viewer and the recent runs,
// each drawn from the JSON API. The address after '#' names the view, so a run can be bookmarked.
"use strict";

const antiForgery = document.querySelector('meta[name="zrw-anti-forgery"]').content;
const view = document.getElementById("view");
let words = {};
let reports = [];
let timer = null;

// --- the API -------------------------------------------------------------------------------------

class ApiError extends Error {
  constructor(status, body) {
    super((body && body.error) || String(status));
    this.status = status;
    this.body = body;
  }
}

async function api(method, path, body) {
  const headers = { "Accept": "application/json" };
  if (method !== "GET") headers["X-CSRF-Token"] = antiForgery;
  if (body !== undefined) headers["Content-Type"] = "application/json";
  let response;
  try {
    response = await fetch(path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body),
                                   credentials: "same-origin" });
  } catch (error) {
    throw new ApiError(0, { error: words.lost });
  }
  const type = response.headers.get("Content-Type") || "";
  const answer = type.startsWith("application/json") ? await response.json() : await response.text();
  if (!response.ok) throw new ApiError(response.status, answer);
  return answer;
}

// --- small helpers -------------------------------------------------------------------------------

function element(tag, attributes = {}, ...children) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (name.startsWith("on")) made.addEventListener(name.slice(2), value);
    else if (name === "text") made.textContent = value;
    else made.setAttribute(name, value === true ? "" : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined) continue;
    made.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return made;
}

function say(word, ...values) {
  return (words[word] || word).replace(/\{(\d)\}/g, (_, index) => values[Number(index)]);
}

const numbers = new Intl.NumberFormat(navigator.language);

function duration(seconds) {
  return seconds >= 90 ? say("minutes", Math.round(seconds / 60)) : say("seconds", Math.max(1, Math.round(seconds)));
}

function valuesText(report, parameters) {
  const declared = report ? report.parameters : [];
  return Object.entries(parameters).map(([name, value]) => {
    const parameter = declared.find((p) => p.name === name);
    return `${parameter ? parameter.label : name}: ${value}`;
  }).join("; ");
}

function show(...children) {
  if (timer) clearTimeout(timer);
  timer = null;
  view.replaceChildren(...children);
  delete view.dataset.run;
  window.scrollTo(0, 0);
}

function failure(error) {
  if (error.status === 401) return show(element("div", { class: "banner bad", text: words.noAccess || error.message }));
  show(element("div", { class: "banner bad", text: error.message }));
}

function markNavigation(current) {
  document.getElementById("nav-reports").classList.toggle("current", current === "reports");
  document.getElementById("nav-runs").classList.toggle("current", current === "runs");
}

// --- the catalogue -------------------------------------------------------------------------------

function showCatalogue() {
  markNavigation("reports");
  show(
    element("h1", { text: words.reports }),
    element("p", { class: "hint", text: words.reportsHint }),
    element("div", { class: "cards" }, reports.map((report) => element("article", { class: "card", "data-report": report.id },
      element("h2", { text: report.title }),
      element("p", { text: report.description }),
      element("div", {}, element("a", { class: "button", href: `#/reports/${encodeURIComponent(report.id)}`, text: words.open })),
    ))),
  );
}

// --- a report's form -----------------------------------------------------------------------------

function fieldInput(parameter, value) {
  const attributes = { id: `field-${parameter.name}`, name: parameter.name, "aria-describedby": `error-${parameter.name}` };
  if (parameter.type === "choice") {
    return element("select", attributes, parameter.choices.map((choice) =>
      element("option", { value: choice.value, selected: choice.value === value },
        choice.meaning ? `${choice.value} – ${choice.meaning}` : choice.value)));
  }
  const placeholder = parameter.type === "month" ? "mm/aaaa" : parameter.type === "date" ? "dd/mm/aaaa" : undefined;
  return element("input", { ...attributes, type: "text", value: value ?? "", placeholder, autocomplete: "off",
                            inputmode: parameter.type === "integer" || placeholder ? "numeric" : undefined });
}

function showForm(report, given) {
  markNavigation("reports");
  const banner = element("div");
  const form = element("form", { class: "report-form panel", novalidate: true },
    report.parameters.map((parameter) => element("div", { class: "field", "data-field": parameter.name },
      element("label", { for: `field-${parameter.name}` }, parameter.label,
        parameter.required ? element("span", { class: "required", text: words.required }) : null),
      parameter.description ? element("p", { class: "description", text: parameter.description }) : null,
      fieldInput(parameter, given[parameter.name] ?? parameter.default),
      element("div", { class: "error", id: `error-${parameter.name}`, role: "alert" }),
    )),
    element("button", { type: "submit", id: "run", text: words.run }),
  );
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const parameters = {};
    for (const parameter of report.parameters) parameters[parameter.name] = form.elements[parameter.name].value.trim();
    for (const field of form.querySelectorAll(".field")) {
      field.querySelector(".error").textContent = "";
      field.querySelector("input, select").removeAttribute("aria-invalid");
    }
    banner.replaceChildren();
    try {
      const run = await api("POST", "/api/runs", { report: report.id, parameters });
      location.hash = `#/runs/${run.id}`;
    } catch (error) {
      if (error.status === 400 && error.body && error.body.errors) {
        banner.replaceChildren(element("div", { class: "banner bad", text: words.formRefused }));
        for (const [name, message] of Object.entries(error.body.errors)) {
          const field = form.querySelector(`[data-field="${CSS.escape(name)}"]`);
          if (!field) {
            banner.append(element("div", { class: "banner bad", text: message }));
            continue;
          }
          field.querySelector(".error").textContent = message;
          field.querySelector("input, select").setAttribute("aria-invalid", "true");
        }
      } else {
        banner.replaceChildren(element("div", { class: "banner bad", text: error.message }));
      }
    }
  });
  show(
    element("p", {}, element("a", { href: "#/", text: `← ${words.back}` })),
    element("h1", { text: report.title }),
    element("p", { class: "hint", text: report.description }),
    banner,
    form,
  );
}

// --- a run ---------------------------------------------------------------------------------------

function stateText(run) {
  return element("span", { class: `state ${run.state}`, text: words[run.state] || run.state });
}

function againLink(run) {
  const query = new URLSearchParams(run.parameters).toString();
  return element("a", { class: "button secondary", href: `#/reports/${encodeURIComponent(run.report)}?${query}`, text: words.again });
}

function runHeading(run) {
  const report = reports.find((r) => r.id === run.report);
  return [
    element("p", {}, element("a", { href: "#/runs", text: `← ${words.recent}` })),
    element("h1", { text: run.title }),
    element("p", { class: "values", text: valuesText(report, run.parameters) }),
  ];
}

async function showRun(id) {
  markNavigation("runs");
  let run;
  try {
    run = await api("GET", `/api/runs/${id}`);
  } catch (error) {
    return failure(error);
  }
  if (run.state === "done") return showViewer(run, 1);
  if (run.state === "failed" || run.state === "stopped") {
    return show(...runHeading(run), element("div", { class: "panel" },
      element("p", {}, stateText(run)),
      element("div", { class: "banner bad", id: "run-error", text: run.error }),
      run.check ? element("pre", { class: "check-text", text: run.check.text }) : null,
      element("div", { class: "actions" }, againLink(run))));
  }
  // Drawn once, then updated in place, so that the stop button stays where the user points.
  if (view.dataset.run !== id || !document.getElementById("run-progress")) showProgress(run);
  updateProgress(run);
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => { if (location.hash === `#/runs/${id}`) showRun(id); }, 400);
}

function showProgress(run) {
  const stop = element("button", { class: "danger", id: "stop", text: words.stop, onclick: async () => {
    stop.disabled = true;
    try { await api("DELETE", `/api/runs/${run.id}`); } catch (error) { /* it ended meanwhile */ }
    showRun(run.id);
  } });
  show(...runHeading(run), element("div", { class: "panel", id: "run-progress" },
    element("p", { id: "run-state" }),
    element("div", { class: "progress", id: "progress", role: "progressbar", "aria-valuemin": 0 },
      element("div", { class: "bar", id: "progress-bar" })),
    element("div", { class: "progress-text" }, element("span", { id: "rows-done" }), element("span", { id: "time-left" })),
    stop));
  view.dataset.run = run.id;
}

function updateProgress(run) {
  const share = run.count > 0 ? run.position / run.count : 0;
  let left = "";
  if (run.seconds && share > 0.02 && share < 1) left = say("timeLeft", duration(run.seconds * (1 - share) / share));
  document.getElementById("run-state").replaceChildren(stateText(run));
  const progress = document.getElementById("progress");
  progress.setAttribute("aria-valuemax", run.count);
  progress.setAttribute("aria-valuenow", run.position);
  // Through the style object: the page's policy refuses style attributes.
  document.getElementById("progress-bar").style.width = `${(share * 100).toFixed(1)}%`;
  document.getElementById("rows-done").textContent =
    run.count ? say("rowsDone", numbers.format(run.position), numbers.format(run.count)) : "";
  document.getElementById("time-left").textContent = left;
}

// --- the viewer ----------------------------------------------------------------------------------

function outlineList(entries, open) {
  return element("ul", {}, entries.map((entry) => element("li", {},
    element("button", { type: "button", onclick: () => open(entry.page) },
      entry.title, element("span", { class: "page-number", text: entry.page })),
    entry.children.length ? outlineList(entry.children, open) : null)));
}

function highlight(root, text) {
  if (!text) return;
  const wanted = text.toLowerCase();
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const found = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeValue.toLowerCase().includes(wanted)) found.push(node);
  }
  for (const node of found) {
    const value = node.nodeValue;
    const parts = [];
    let at = 0;
    for (let hit = value.toLowerCase().indexOf(wanted); hit >= 0; hit = value.toLowerCase().indexOf(wanted, at)) {
      parts.push(value.slice(at, hit), element("mark", { text: value.slice(hit, hit + wanted.length) }));
      at = hit + wanted.length;
    }
    parts.push(value.slice(at));
    node.replaceWith(...parts);
  }
}

function showViewer(run, firstPage) {
  const base = `/api/runs/${run.id}`;
  let page = firstPage;
  let zoom = 100;
  let searched = "";
  const sheet = element("div", { class: "sheet", id: "sheet" });
  const number = element("input", { type: "number", id: "page-number", min: 1, max: run.pages, value: page,
                                    "aria-label": words.page });
  const buttons = {};
  async function open(wanted) {
    page = Math.min(Math.max(1, wanted), run.pages);
    number.value = page;
    buttons.first.disabled = buttons.previous.disabled = page === 1;
    buttons.next.disabled = buttons.last.disabled = page === run.pages;
    try {
      sheet.innerHTML = await api("GET", `${base}/pages/${page}`);
      highlight(sheet, searched);
    } catch (error) {
      sheet.replaceChildren(element("div", { class: "banner bad", text: error.message }));
    }
  }
  const button = (name, label, target) => {
    buttons[name] = element("button", { type: "button", class: "secondary", id: `page-${name}`, title: words[name],
                                        "aria-label": words[name], text: label, onclick: () => open(target()) });
    return buttons[name];
  };
  const zoomSelect = element("select", { id: "zoom", "aria-label": words.zoom, onchange: () => {
    zoom = Number(zoomSelect.value);
    sheet.style.fontSize = `${zoom}%`;
    for (const pre of sheet.querySelectorAll("pre.page")) pre.style.fontSize = `${12 * zoom / 100}px`;
  } }, [50, 75, 100, 125, 150, 200].map((level) => element("option", { value: level, selected: level === 100 }, `${level}%`)));
  const toolbar = element("div", { class: "toolbar" },
    element("div", { class: "group" },
      button("first", "«", () => 1), button("previous", "‹", () => page - 1),
      element("label", { for: "page-number", text: words.page }), number,
      element("span", { id: "page-count", text: say("of", run.pages) }),
      element("button", { type: "button", class: "secondary", id: "page-go", text: words.go, onclick: () => open(Number(number.value)) }),
      button("next", "›", () => page + 1), button("last", "»", () => run.pages)),
    element("div", { class: "group" }, element("label", { for: "zoom", text: words.zoom }), zoomSelect),
    element("div", { class: "group" }, element("span", { text: words.downloads }),
      run.downloads.map((extension) => element("a", { class: "button secondary", id: `download-${extension}`,
                                                      href: `${base}/output.${extension}`, download: "", text: extension.toUpperCase() }))),
    element("div", { class: "group" },
      element("a", { class: "button", id: "print", href: `${base}/output.pdf?inline=1`, target: "_blank", rel: "noopener", text: words.print })),
  );
  number.addEventListener("keydown", (event) => { if (event.key === "Enter") open(Number(number.value)); });

  // The side panel: the outline, the search and, when the report reconciles, the reconciliation.
  const tabBody = element("div", { class: "tab-body" });
  const tabs = element("div", { class: "tabs", role: "tablist" });
  const panels = {};
  panels.outline = async () => {
    try {
      const outline = await api("GET", `${base}/outline`);
      tabBody.replaceChildren(element("div", { class: "outline", id: "outline" }, outlineList(outline, open)));
    } catch (error) {
      tabBody.replaceChildren(element("div", { class: "banner bad", text: error.message }));
    }
  };
  panels.search = () => {
    const input = element("input", { type: "search", id: "search-text", placeholder: words.searchHint, value: searched,
                                     "aria-label": words.search });
    const hits = element("div", { class: "hits", id: "hits" });
    const form = element("form", { class: "search-form" }, input, element("button", { type: "submit", id: "search-go", text: words.search }));
    form.addEventListener("submit", async (event) => {
      event.preventDefault();
      searched = input.value.trim();
      if (!searched) return;
      const found = await api("GET", `${base}/search?q=${encodeURIComponent(searched)}`);
      if (!found.hits.length) return hits.replaceChildren(element("p", { class: "hint", text: words.noHits }));
      const byPage = new Map();
      for (const hit of found.hits) byPage.set(hit.page, [...(byPage.get(hit.page) || []), hit.line]);
      hits.replaceChildren(element("p", { class: "hint", text: say("hits", found.hits.length) }),
        ...[...byPage].flatMap(([hitPage, lines]) => [
          element("h3", { text: `${words.page} ${hitPage}` }),
          ...lines.map((line) => element("button", { type: "button", title: line.trim(), onclick: () => open(hitPage) }, line.trim())),
        ]));
      open(page);
    });
    tabBody.replaceChildren(form, hits);
    input.focus();
  };
  if (run.check) {
    panels.reconciliation = () => tabBody.replaceChildren(element("div", { id: "reconciliation" },
      element("div", { class: `banner ${run.check.allEqual ? "good" : "bad"}`, text: run.check.text.split("\n")[0] }),
      element("pre", { class: "check-text", text: run.check.text.split("\n").slice(1).join("\n") })));
  }
  const select = (name) => {
    for (const tab of tabs.children) tab.classList.toggle("current", tab.dataset.tab === name);
    panels[name]();
  };
  for (const name of Object.keys(panels)) {
    tabs.append(element("button", { type: "button", role: "tab", id: `tab-${name}`, "data-tab": name,
                                    text: words[`${name}Tab`] || words[name], onclick: () => select(name) }));
  }
  document.onkeydown = (event) => {
    if (!document.getElementById("sheet") || event.target.closest("input, select")) return;
    if (event.key === "ArrowRight" || event.key === "PageDown") open(page + 1);
    if (event.key === "ArrowLeft" || event.key === "PageUp") open(page - 1);
  };
  show(...runHeading(run),
    element("p", { class: "values" }, stateText(run), ` · ${say("pages", numbers.format(run.pages))} · `,
      againLink(run)),
    element("div", { class: "viewer" }, element("aside", { class: "side" }, tabs, tabBody), element("div", {}, toolbar, sheet)));
  select(run.check ? "reconciliation" : "outline");
  open(page);
}

// --- the recent runs -----------------------------------------------------------------------------

async function showRecent() {
  markNavigation("runs");
  let runs;
  try {
    runs = await api("GET", "/api/runs");
  } catch (error) {
    return failure(error);
  }
  const when = new Intl.DateTimeFormat(navigator.language, { dateStyle: "short", timeStyle: "medium" });
  show(element("h1", { text: words.recent }), runs.length === 0 ? element("p", { class: "hint", text: words.noRecent }) :
    element("table", { class: "runs", id: "runs" },
      element("thead", {}, element("tr", {}, [words.reports, words.parameters, "", ""].map((text) => element("th", { text })))),
      element("tbody", {}, runs.map((run) => element("tr", { "data-run": run.id },
        element("td", {}, element("strong", { text: run.title }), element("br"),
          element("span", { class: "values", text: when.format(new Date(run.asked * 1000)) })),
        element("td", { class: "values", text: valuesText(reports.find((r) => r.id === run.report), run.parameters) }),
        element("td", {}, stateText(run), run.state === "done" ? ` · ${say("pages", numbers.format(run.pages))}` : ""),
        element("td", {}, element("div", { class: "actions" },
          element("a", { class: "button", href: `#/runs/${run.id}`, text: words.open }), againLink(run))))))));
}

// --- the address names the view ------------------------------------------------------------------

function route() {
  document.onkeydown = null;
  const [path, query] = location.hash.replace(/^#/, "").split("?");
  const parts = path.split("/").filter(Boolean).map(decodeURIComponent);
  if (parts[0] === "reports" && parts[1]) {
    const report = reports.find((r) => r.id === parts[1]);
    if (report) return showForm(report, Object.fromEntries(new URLSearchParams(query || "")));
  }
  if (parts[0] === "runs" && parts[1]) return showRun(parts[1]);
  if (parts[0] === "runs") return showRecent();
  showCatalogue();
}

async function start() {
  try {
    [words, reports] = await Promise.all([api("GET", "/api/words"), api("GET", "/api/reports")]);
  } catch (error) {
    words = { noAccess: error.message };
    return failure(error);
  }
  document.documentElement.lang = words.language;
  document.getElementById("nav-reports").textContent = words.reports;
  document.getElementById("nav-runs").textContent = words.recent;
  window.addEventListener("hashchange", route);
  route();
}

start();
